// The real chain: exchange -> Doderi -> HTTP -> taxsandbox (started here on a
// free loopback port with a fresh data folder), and the faults of the wire
// seen through the whole chain.
#include "ExchangeFixture.h"
#include "exchange/ParamString.h"
#include "exchange/ServiceCall.h"
#include "exchange/testing/SandboxProcess.h"
#include "exchange/testing/SeedIdentities.h"
#include "store/util/TextFile.h"

#include <QDomDocument>
#include <QTemporaryDir>

#include <httplib.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <thread>
#include <vector>

using namespace vpt;

namespace {

const QString kDealer = QString::fromUtf8(seed::kFullProcessDealer.nsrsbh);   // three halls in its province

// A listening socket that never accepts: connections complete in the
// backlog and then hear nothing.
class SilentListener {
public:
    // Binds to port 0 on loopback so the kernel picks a free port, which getsockname then reads
    // back. If any of bind, listen or getsockname fails, port_ stays 0, and the fault test's
    // ASSERT_NE on the port stops there. The backlog of 8 lets that many connects complete without
    // any accept.
    SilentListener()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 && ::listen(fd_, 8) == 0
            && ::getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(fd_); }
    int fd() const { return fd_; }
    int port() const { return port_; }
    // Drops the socket but keeps port_, so a caller can learn a port that was free and then have
    // connections to it refused. Setting fd_ to -1 stops fd() from handing out the closed number.
    void close()
    {
        ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Accepts every connection and closes it at once, before any answer.
class HangingUpListener {
public:
    // listener_ is declared before thread_, so it is bound and listening before this thread first
    // calls accept on its descriptor.
    HangingUpListener()
        : thread_([this] {
              for (;;) {
                  // Each accepted connection is closed at once, so the client sees the connection
                  // end with no bytes of a response.
                  const int connection = ::accept(listener_.fd(), nullptr, nullptr);
                  if (connection < 0)
                      return;   // shut down
                  ::close(connection);
              }
          })
    {
    }
    // shutdown makes the blocked accept return a negative value, so the loop returns and join can
    // finish. Only after that do the members go, thread_ first and then listener_, which closes
    // the socket.
    ~HangingUpListener()
    {
        ::shutdown(listener_.fd(), SHUT_RDWR);   // wakes the accept
        thread_.join();
    }
    int port() const { return listener_.port(); }

private:
    SilentListener listener_;
    std::thread thread_;
};

// An HTTP server answering every request with the same response; it keeps
// the parts of each task request it was sent.
class CannedServer {
public:
    // get_file_value gives empty content for a form field that was not sent. hasExt and hasData
    // tell an absent field apart from an empty one.
    struct Seen {
        std::string path, mode, ext, data, params;
        bool hasExt = false, hasData = false;
    };

    CannedServer(int status, std::string body)
    {
        // Matches a POST to any path. The lock is needed because httplib runs this handler on its
        // own worker threads while the test thread calls seen().
        server_.Post(R"(/.*)", [this, status, body](const httplib::Request &req, httplib::Response &res) {
            Seen seen{req.path, req.get_file_value("mode").content, req.get_file_value("ext").content,
                      req.get_file_value("data").content, req.get_file_value("params").content,
                      req.has_file("ext"), req.has_file("data")};
            {
                std::lock_guard<std::mutex> guard(lock_);
                seen_.push_back(seen);
            }
            res.status = status;
            res.set_content(body, "application/xml");
        });
        // Binds to a kernel-chosen port on loopback before the thread starts, so port() is valid
        // as soon as the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~CannedServer()
    {
        // stop makes listen_after_bind return on the server thread, which lets the join finish.
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }
    // Returns a copy taken under the lock, so the caller can walk it while requests still arrive.
    std::vector<Seen> seen()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return seen_;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    std::mutex lock_;
    std::vector<Seen> seen_;
    int port_ = 0;
};

class EndToEndTest : public ExchangeFixture {
protected:
    void SetUp() override
    {
        ExchangeFixture::SetUp();
        // Runs after the fixture's own setup and loads the instance from DODERI_PATH, so every
        // test here calls into that component.
        VO3Dezo::ReplaceInstance(QStringLiteral(DODERI_PATH));
    }

    void PointAt(const QString &url, int readTimeoutMs = 30000)
    {
        // A fatal assertion inside this helper only returns from the helper, not from the test. A
        // failed config write therefore shows up as a failure, and the test goes on.
        ASSERT_TRUE(harness::WriteComponentConfig(appDir(), url, readTimeoutMs));
    }

    ServiceStep HallDownload() const
    {
        // Builds the hall download step for kDealer, then fills in djxh from the same seed record
        // so both identifiers belong to one taxpayer.
        ServiceStep step = HallDownloadStep(kDealer);
        step.djxh = QString::fromUtf8(seed::kFullProcessDealer.djxh);
        return step;
    }

    // Stands in for the halls window's reader: what it would have stored.
    bool ReadHalls(const QString &file)
    {
        // The document is expected to be root, then one container, then the hall elements. Each
        // hall's swjgmc text is appended, so three hall children give halls_ a size of 3. An
        // unparsable file or a document with no halls returns false.
        QDomDocument document;
        if (!document.setContent(ReadFileBytes(file)))
            return false;
        for (QDomElement hall = document.documentElement().firstChildElement().firstChildElement(); !hall.isNull();
             hall = hall.nextSiblingElement())
            halls_ << hall.firstChildElement(QStringLiteral("swjgmc")).text();
        return !halls_.isEmpty();
    }

    ResponseReader Reader()
    {
        // halls_ keeps growing across calls, which is why the tests clear it before running a step
        // a second time.
        return [this](const QString &file) { return ReadHalls(file); };
    }

    QTemporaryDir data_;
    QStringList halls_;
};

TEST_F(EndToEndTest, LogsInAndDownloadsTheHallsThroughTheRealComponent)
{
    harness::SandboxProcess sandbox;
    ASSERT_TRUE(sandbox.start(QStringLiteral(TAXSANDBOX_PATH), data_.path())) << "taxsandbox did not start";
    PointAt(sandbox.url());

    // On failure this prints the dialog trace, which shows how far the step got.
    ASSERT_TRUE(RunServiceStep(HallDownload(), Reader())) << DialogTrace(*dialogs_).toStdString();
    EXPECT_EQ(halls_.size(), 3);
    EXPECT_TRUE(halls_.contains(QStringLiteral("北京市朝阳区税务局第一税务所")));
    // A clean run shows the wait window and then hides it, with no message box after.
    EXPECT_EQ(DialogTrace(*dialogs_), QStringLiteral("wait:办税大厅信息下载中，请稍候|hide"));
    const QString session = VO3Dezo::TaskInstance().sessionParam(QStringLiteral("sessionId"));
    EXPECT_EQ(session.size(), 32);

    QString state;
    // Asks the component directly whether the server is reachable. The status text comes back in
    // state as a key=value pair.
    EXPECT_TRUE(VO3Dezo::TaskInstance().CheckConnected(configPath(), QString(), state));
    EXPECT_EQ(state, QStringLiteral("ResultMsgStr=税务服务器连接正常。"));

    // The second call rides on the same session.
    halls_.clear();
    ASSERT_TRUE(RunServiceStep(HallDownload(), Reader()));
    EXPECT_EQ(VO3Dezo::TaskInstance().sessionParam(QStringLiteral("sessionId")), session);

    // A service the sandbox does not serve yet is refused with a message.
    ServiceStep vehicle = HallDownload();
    // Reuses the download step but with a hall-bound service code and a hall pair. The sandbox
    // refuses it, and the refusal must name the code.
    vehicle.serviceCode = QStringLiteral("CG14");
    vehicle.kind = CallKind::HallBound;
    vehicle.hall = {QStringLiteral("11101050001"), QStringLiteral("11101050000")};
    // Cleared so that lastMessage can only come from this step.
    dialogs_->clear();
    EXPECT_FALSE(RunServiceStep(vehicle, Reader()));
    EXPECT_TRUE(dialogs_->lastMessage().contains(QStringLiteral("CG14"))) << dialogs_->lastMessage().toStdString();
}

TEST_F(EndToEndTest, RestartedServerThatForgotTheSessionIsLoggedInToAgain)
{
    {
        harness::SandboxProcess first;
        ASSERT_TRUE(first.start(QStringLiteral(TAXSANDBOX_PATH), data_.path()));
        PointAt(first.url());
        ASSERT_TRUE(RunServiceStep(HallDownload(), Reader()));
        // stop must leave the sandbox with exit code 0, so a crash at shutdown also fails the
        // test.
        first.stop();
        EXPECT_EQ(first.exitCode(), 0);
    }
    // The component still holds the session from the first server. The second server starts on the
    // same data folder but has no record of that session.
    const QString before = VO3Dezo::TaskInstance().sessionParam(QStringLiteral("sessionId"));
    harness::SandboxProcess second;
    ASSERT_TRUE(second.start(QStringLiteral(TAXSANDBOX_PATH), data_.path()));
    PointAt(second.url());   // same configuration path, so no login of its own accord
    halls_.clear();
    // Success here means the component noticed the unknown session and logged in again. The new
    // session id must differ from the old one and still be 32 characters long.
    ASSERT_TRUE(RunServiceStep(HallDownload(), Reader())) << DialogTrace(*dialogs_).toStdString();
    EXPECT_EQ(halls_.size(), 3);
    const QString after = VO3Dezo::TaskInstance().sessionParam(QStringLiteral("sessionId"));
    EXPECT_NE(after, before);
    EXPECT_EQ(after.size(), 32);
}

struct Fault {
    const char *label;
    const char *message;
};

class WireFault : public EndToEndTest, public testing::WithParamInterface<Fault> {};

TEST_P(WireFault, EndsInTheComponentMessageAfterTheWaitWindowClosed)
{
    const std::string label = GetParam().label;
    std::unique_ptr<SilentListener> listener;
    std::unique_ptr<CannedServer> canned;
    std::unique_ptr<HangingUpListener> hangingUp;
    int port = 0;
    int readTimeoutMs = 30000;
    // ConnectionRefused frees the port before use. NeverAnswers keeps the socket listening, so
    // connects complete in the backlog but nothing is read; the 300 ms read timeout keeps that
    // case short.
    if (label == "ConnectionRefused") {
        listener = std::make_unique<SilentListener>();
        port = listener->port();
        listener->close();
    } else if (label == "NeverAnswers") {
        listener = std::make_unique<SilentListener>();
        port = listener->port();
        readTimeoutMs = 300;
    } else if (label == "HangsUpWithoutAnswer") {
        hangingUp = std::make_unique<HangingUpListener>();
        port = hangingUp->port();
    } else if (label == "Http500") {
        canned = std::make_unique<CannedServer>(500, "<error>database down</error>");
    } else if (label == "NotXml") {
        canned = std::make_unique<CannedServer>(200, "this is not XML at all");
    } else if (label == "LargerThanTheDataBuffer") {
        // A body of a little over ten million bytes, wrapped in an otherwise well-formed answer.
        canned = std::make_unique<CannedServer>(200, "<Answer><Code>0</Code><Files><File name=\"a\">"
                                                         + std::string(10'300'000, 'x') + "</File></Files></Answer>");
    }
    // Every canned case sets its port here. The other cases have already set theirs above.
    if (canned)
        port = canned->port();
    ASSERT_NE(port, 0);
    PointAt(QStringLiteral("http://127.0.0.1:%1").arg(port), readTimeoutMs);

    QString state;
    // Every fault must also make the plain connection check fail.
    EXPECT_FALSE(VO3Dezo::TaskInstance().CheckConnected(configPath(), QString(), state));
    bool readerCalled = false;
    // The reader returns true if called, so a stray call would be visible twice: once in
    // readerCalled and once as a possible success.
    EXPECT_FALSE(RunServiceStep(HallDownload(), [&](const QString &) { return readerCalled = true; }));
    EXPECT_FALSE(readerCalled);
    // The wait window must be hidden before the info message appears, and that message is the one
    // given for each fault.
    EXPECT_EQ(DialogTrace(*dialogs_),
              QStringLiteral("wait:办税大厅信息下载中，请稍候|hide|info:") + QString::fromUtf8(GetParam().message));
    EXPECT_FALSE(dialogs_->waitShown());
}

// Each instance is named after its label, so failures read as, for example,
// EndToEnd/WireFault.EndsIn…/Http500.
INSTANTIATE_TEST_SUITE_P(EndToEnd, WireFault, testing::Values(
    Fault{"ConnectionRefused", "无法连接税务服务器，请检查网络或稍后重试。"},
    Fault{"NeverAnswers", "税务服务器响应超时，请稍后重试。"},
    Fault{"HangsUpWithoutAnswer", "税务服务器未返回数据即断开了连接，请稍后重试。"},
    Fault{"Http500", "税务服务器返回错误（HTTP 500）。"},
    Fault{"NotXml", "税务服务器返回的数据无法识别。"},
    Fault{"LargerThanTheDataBuffer", "税务服务器返回的数据超出缓冲区大小。"}),
    [](const testing::TestParamInfo<Fault> &info) { return std::string(info.param.label); });


// The real component exports all seven entry points by name, and each data
// entry point reaches the server as its own mode; the Ex ones carry their two
// integers through, so a wrong shape of an export shows here.
TEST_F(EndToEndTest, EveryEntryPointOfTheRealComponentIsBoundAndReachesTheServer)
{
    // Every request gets a success answer with an empty Files list, so each call's outcome depends
    // only on how the component builds and sends the request.
    CannedServer server(200, "<Answer><Code>0</Code><Message>已受理</Message><Params></Params><Files></Files></Answer>");
    PointAt(QStringLiteral("http://127.0.0.1:%1").arg(server.port()));
    VO3Dezo &task = VO3Dezo::TaskInstance();
    using E = TBaseTaskDll::EntryPoint;
    for (E entry : {E::DataTransmit, E::DataExport, E::DataImport, E::IsConnected, E::DataTransmitEx, E::DataExportEx,
                    E::DataImportEx})
        EXPECT_TRUE(task.hasEntryPoint(entry)) << int(entry);

    struct EntryCase {
        const char *entry;
        // Captureless lambdas convert to this plain function pointer.
        int (*call)(TBaseTaskDll &, const QString &config, int flag, QString &data, QString &params);
        int flag;
        const char *mode;
    };
    auto transmit = [](TBaseTaskDll &t, const QString &config, int flag, QString &data, QString &params) {
        // The qualified call skips any virtual override, so it reaches the base class's binding of
        // the exported entry point. The second integer is always -4.
        return t.TBaseTaskDll::Transmit(config, QStringLiteral("CG01"), kDealer, QString(), flag, -4, data, params);
    };
    auto exportData = [](TBaseTaskDll &t, const QString &config, int flag, QString &data, QString &params) {
        return t.TBaseTaskDll::ExportData(config, QStringLiteral("CG01"), kDealer, QString(), flag, -4, data, params);
    };
    auto importData = [](TBaseTaskDll &t, const QString &config, int flag, QString &data, QString &params) {
        return t.TBaseTaskDll::ImportData(config, QStringLiteral("CG01"), kDealer, QString(), flag, -4, data, params);
    };
    // A flag of 0 picks the plain entry point, and a nonzero flag picks the Ex one. The distinct
    // flags 3, 5 and 7 make a swapped export show up in the ext field.
    const EntryCase cases[] = {
        {"DataTransmit", transmit, 0, "transmit"},   {"DataTransmitEx", transmit, 3, "transmit"},
        {"DataExport", exportData, 0, "export"},     {"DataExportEx", exportData, 5, "export"},
        {"DataImport", importData, 0, "import"},     {"DataImportEx", importData, 7, "import"},
    };
    for (const EntryCase &c : cases) {
        QString data = QStringLiteral("导出的数据");
        QString params = QStringLiteral("sessionId=S1");
        EXPECT_EQ(c.call(task, configPath(), c.flag, data, params), 0) << c.entry << " " << params.toStdString();
        // Each call must replace the data sent in with a GBK-declared Packages document, and take
        // the message from the server's answer.
        EXPECT_TRUE(data.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?><Packages>"))) << c.entry;
        EXPECT_EQ(GetParam(params, QStringLiteral("ResultMsgStr")), QStringLiteral("已受理")) << c.entry;
    }
    const std::vector<CannedServer::Seen> seen = server.seen();
    // One request is expected per case, in the same order as cases.
    ASSERT_EQ(seen.size(), std::size(cases));
    for (size_t i = 0; i < seen.size(); ++i) {
        const EntryCase &c = cases[i];
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(seen[i].path, "/taxml/CG01");
        EXPECT_EQ(seen[i].mode, c.mode);
        EXPECT_EQ(seen[i].params, "sessionId=S1");
        // The ext field is sent only by the Ex calls, as flag and -4; flag 5, for example, gives
        // "5,-4".
        EXPECT_EQ(seen[i].hasExt, c.flag != 0);
        if (c.flag != 0)
            EXPECT_EQ(seen[i].ext, std::to_string(c.flag) + ",-4");
        // Only export sends the data field, carrying the caller's text unchanged.
        EXPECT_EQ(seen[i].hasData, std::string(c.mode) == "export");
        if (seen[i].hasData)
            EXPECT_EQ(seen[i].data, "导出的数据");
    }
}

} // namespace
