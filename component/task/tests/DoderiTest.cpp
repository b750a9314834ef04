/*
 * Exercises the task component through its public calls: URL splitting, configuration reading, GBK
 * conversion, the buffer limits of Deliver, full RunCall exchanges and the configuration script.
 * Each test uses a TempDir as its application directory, with the configuration under Config and
 * answers expected under TaskData. Exchange tests start an in-process server first: an httplib
 * server that records the request, a canned one that always answers the same, or a raw socket that
 * trickles bytes. They then write a configuration pointing at its port and run one call. Servers
 * are stopped and joined before their recorded values are checked.
 */
#include "component/task/ComponentConfig.h"
#include "component/task/Gbk.h"
#include "component/task/TaskExchange.h"
#include "exchange/core/MiniXml.h"
#include "exchange/core/ParamString.h"
#include "exchange/core/TaskProtocol.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vpt::doderi;
using namespace vpt::task;

namespace {

// Turns a UTF-8 literal into the GBK text the component's client side uses. A failed conversion
// fails the test but still returns whatever was produced.
std::string Gbk(const std::string &utf8)
{
    std::string out;
    EXPECT_TRUE(Utf8ToGbk(utf8, out));
    return out;
}

// Converts the component's GBK output back to UTF-8 so it can be compared with UTF-8 literals.
std::string Utf8(const std::string &gbk)
{
    std::string out;
    EXPECT_TRUE(GbkToUtf8(gbk, out));
    return out;
}

// Reads the whole file as raw bytes; a file that cannot be opened yields an empty string.
std::string ReadAll(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Creates the parent folders first, so tests can write into Config or Temp folders that do not
// exist yet.
void WriteAll(const fs::path &path, const std::string &text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// A per-object scratch folder. The process id and the object's address keep concurrent test
// processes and multiple live instances apart. Leftovers from an earlier run are removed before
// use, and the destructor deletes the whole tree, including any answer files.
class TempDir {
public:
    TempDir()
    {
        path_ = fs::temp_directory_path() / ("doderi-test-" + std::to_string(getpid()) + "-"
                                             + std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path &path() const { return path_; }
private:
    fs::path path_;
};

// The expected parts of a parsed server URL, checked only when valid is true.
struct UrlCase {
    const char *label;
    const char *url;
    bool valid;
    const char *schemeHostPort;
    const char *basePath;
    bool https;
};

class ServerUrlCase : public testing::TestWithParam<UrlCase> {};

TEST_P(ServerUrlCase, Splits)
{
    const UrlCase &c = GetParam();
    auto url = ParseServerUrl(c.url);
    ASSERT_EQ(url.has_value(), c.valid);
    if (!c.valid)
        return;
    EXPECT_EQ(url->schemeHostPort, c.schemeHostPort);
    EXPECT_EQ(url->basePath, c.basePath);
    EXPECT_EQ(url->https, c.https);
}

// The cases show surrounding spaces trimmed, a trailing slash dropped from the base path, and
// rejection of any other scheme, an empty host and user information before the host.
INSTANTIATE_TEST_SUITE_P(Doderi, ServerUrlCase, testing::Values(
    UrlCase{"PlainHostPort", "http://127.0.0.1:8080", true, "http://127.0.0.1:8080", "", false},
    UrlCase{"TrailingSlashDropped", " https://tax.example/api/ ", true, "https://tax.example", "/api", true},
    UrlCase{"OtherSchemeRefused", "ftp://host", false, "", "", false},
    UrlCase{"MissingHostRefused", "http:///path", false, "", "", false},
    UrlCase{"CredentialsRefused", "http://user@host", false, "", "", false}),
    [](const testing::TestParamInfo<UrlCase> &info) { return std::string(info.param.label); });

// The configuration sits in <dir>/Config, and the answer folder is expected to be <dir>/TaskData,
// next to the Config folder.
TEST(Doderi, ConfigPlacesAnswersUnderTheApplicationDirectory)
{
    TempDir dir;
    fs::path cfg = dir.path() / "Config" / "ComponentCfg.xml";
    WriteAll(cfg, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ComponentCfg>"
                  "<ServerUrl>http://127.0.0.1:1</ServerUrl><ConnectTimeoutMs>250</ConnectTimeoutMs>"
                  "<ReadTimeoutMs>x</ReadTimeoutMs><VerifyTls>0</VerifyTls></ComponentCfg>");
    std::string error;
    auto config = ReadComponentConfig(Utf8FromPath(cfg), &error);
    ASSERT_TRUE(config.has_value()) << error;
    EXPECT_EQ(config->connectTimeoutMs, 250);
    // A ReadTimeoutMs of "x" cannot be read as a number, so the default is kept instead of failing
    // the whole configuration.
    EXPECT_EQ(config->readTimeoutMs, 60000);   // unreadable value keeps the default
    EXPECT_FALSE(config->verifyTls);
    EXPECT_EQ(fs::path(config->answerFolder), dir.path() / "TaskData");

    // A missing file gives no configuration and fills error with the message.
    EXPECT_FALSE(ReadComponentConfig(Utf8FromPath(dir.path() / "missing.xml"), &error).has_value());
    EXPECT_EQ(error, "无法读取组件配置文件。");
}

TEST(Doderi, GbkRoundTripKeepsChinese)
{
    const std::string text = "数据发送失败，请联系服务商。";
    std::string gbk = Gbk(text);
    // The text is 14 characters, including the full-width comma and full stop, and each takes two
    // bytes in GBK.
    EXPECT_EQ(gbk.size(), 2 * 14u);
    EXPECT_EQ(Utf8(gbk), text);
    std::string broken;
    // 0x81 is a GBK lead byte; without a trail byte after it, the conversion must fail.
    EXPECT_FALSE(GbkToUtf8("\x81", broken));
}

// A result that does not fit is never written past the buffer: the guard
// bytes behind the capacity stay untouched and the call reports kTooLarge.
TEST(Doderi, DeliverNeverWritesPastTheBuffers)
{
    // A 64-byte package needs 65 bytes with its zero, one more than the capacity of 64 passed
    // below.
    CallOutput out;
    out.result = kOk;
    out.package = std::string(64, 'p');
    out.params = "ResultMsgStr=";

    // The strings are longer than the capacities handed to Deliver. The '#' bytes past each
    // capacity act as guards that must stay unchanged.
    std::string data(80, '#'), params(50, '#');
    char *paramBlock = params.data();
    EXPECT_EQ(Deliver(out, data.data(), 64, &paramBlock, 40), kTooLarge);
    EXPECT_EQ(data[0], '\0');
    EXPECT_EQ(data.substr(64), std::string(16, '#'));
    EXPECT_EQ(params.substr(40), std::string(10, '#'));
    EXPECT_EQ(Utf8(vpt::paramstr::Get(params.c_str(), "ResultMsgStr")), "返回数据超出缓冲区大小。");

    // The package now fits exactly (63 + 1 = 64), but 200 parameter bytes exceed 40. The call must
    // still fail and clear the data buffer.
    out.package = std::string(63, 'p');   // exactly fits with its zero
    out.params = std::string(200, 'x');
    params.assign(50, '#');
    paramBlock = params.data();
    EXPECT_EQ(Deliver(out, data.data(), 64, &paramBlock, 40), kTooLarge);
    EXPECT_EQ(std::string(data.c_str()), "");   // a failed call hands back no package
    EXPECT_EQ(Utf8(vpt::paramstr::Get(params.c_str(), "ResultMsgStr")), "返回参数超出缓冲区大小。");
    EXPECT_EQ(params.substr(40), std::string(10, '#'));

    params.assign(50, '#');
    paramBlock = params.data();
    // With 20 bytes not even the failure message fits. Only the terminating zero at the start may
    // be written.
    EXPECT_EQ(Deliver(out, data.data(), 64, &paramBlock, 20), kTooLarge);
    EXPECT_EQ(std::string(params.c_str()), "");   // not even the message fits
    EXPECT_EQ(params.substr(1), std::string(49, '#'));
}

// One call against an in-process server: what goes over the wire and what
// comes back to the client.
TEST(Doderi, RunCallSendsFilesAndParametersAndWritesAnswers)
{
    TempDir dir;
    httplib::Server server;
    std::string seenPath, seenParams, seenPackage, seenFile, seenFileName;
    // Records the path and the multipart parts "params", "package" and "file", with the file's
    // name. It then answers with two files whose XML is escaped inside their File elements.
    server.Post(R"(/tax/taxml/(.+))", [&](const httplib::Request &req, httplib::Response &res) {
        seenPath = req.path;
        seenParams = req.get_file_value("params").content;
        seenPackage = req.get_file_value("package").content;
        seenFile = req.get_file_value("file").content;
        seenFileName = req.get_file_value("file").filename;
        res.set_content("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Answer><Code>0</Code><Message>成功</Message>"
                        "<Params>extra=1</Params><Files><File name=\"a.xml\">&lt;taxML&gt;中&lt;/taxML&gt;</File>"
                        "<File name=\"b.xml\">&lt;b/&gt;</File></Files></Answer>",
                        "application/xml; charset=UTF-8");
    });
    // The OS picks a free loopback port; serving runs on its own thread so RunCall can block on
    // this one.
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    // bind_to_any_port already listens, so the client can connect at once.

    fs::path cfg = dir.path() / "Config" / "ComponentCfg.xml";
    // ServerUrl carries the base path /tax, so the service call is expected at /tax/taxml/CG01.
    WriteAll(cfg, "<ComponentCfg><ServerUrl>http://127.0.0.1:" + std::to_string(port)
                      + "/tax</ServerUrl></ComponentCfg>");
    fs::path request = dir.path() / "Temp" / "taxML_1_V1.0.xml";
    WriteAll(request, "<taxML>请求</taxML>");

    CallInput input;
    input.configPath = Gbk(Utf8FromPath(cfg));
    input.service = "CG01";
    // The request package is GBK and names one request file and one parameter. The parameter is
    // expected on the wire as the UTF-8 text "jbrmc=张三".
    input.package = Gbk("<?xml version=\"1.0\" encoding=\"GBK\"?><Packages><Package><TargetName></TargetName><Files><File>"
                        + Utf8FromPath(request) + "</File></Files><ParamList><Param><Name>jbrmc</Name><Value>张三</Value>"
                        "</Param></ParamList></Package></Packages>");
    input.params = "sessionId=S1;nsrsbh=N1";
    CallOutput out = RunCall(input);
    // Stopping and joining before the checks ensures the handler's writes to the seen strings are
    // complete.
    server.stop();
    thread.join();

    ASSERT_EQ(out.result, kOk) << Utf8(out.params);
    EXPECT_EQ(seenPath, "/tax/taxml/CG01");
    EXPECT_EQ(seenParams, "sessionId=S1;nsrsbh=N1");
    EXPECT_EQ(seenPackage, "jbrmc=张三");
    EXPECT_EQ(seenFile, "<taxML>请求</taxML>");
    EXPECT_EQ(seenFileName, "taxML_1_V1.0.xml");
    // The caller's parameters come first, then the answer's Params, then ResultMsgStr carrying the
    // server's Message.
    EXPECT_EQ(Utf8(out.params), "sessionId=S1;nsrsbh=N1;extra=1;ResultMsgStr=成功");

    // The response package lists one path per answer file. Each file holds the unescaped File
    // text, sits in TaskData and has a name containing the service.
    auto package = vpt::xml::Parse(Utf8(out.package));
    ASSERT_TRUE(package.has_value());
    const vpt::xml::Node *files = package->child("Package")->child("Files");
    ASSERT_EQ(files->children.size(), 2u);
    fs::path first = PathFromUtf8(files->children[0].text);
    EXPECT_EQ(first.parent_path(), dir.path() / "TaskData");
    EXPECT_NE(first.filename().string().find("taxML_CG01_"), std::string::npos);
    EXPECT_EQ(ReadAll(first), "<taxML>中</taxML>");
    EXPECT_NE(files->children[0].text, files->children[1].text);
}

} // namespace

namespace {

// scripts/write-component-cfg.sh points an installation at a server: only
// ServerUrl changes, the file keeps its permissions, and a URL that cannot
// go into the file leaves it untouched.
TEST(Doderi, ConfigScriptRewritesOnlyTheServerUrl)
{
    TempDir dir;
    const fs::path cfg = dir.path() / "Config" / "ComponentCfg.xml";
    const std::string before = "<ComponentCfg>\n  <ServerUrl>http://old:1</ServerUrl>\n  <ReadTimeoutMs>700</ReadTimeoutMs>\n"
                               "</ComponentCfg>\n";
    WriteAll(cfg, before);
    // Gives the file rw-r--r-- permissions, so the later check shows the script keeps them.
    fs::permissions(cfg, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    // Runs the script, whose path comes from the WRITE_COMPONENT_CFG build definition, with the
    // configuration path and the URL in single quotes. It returns the shell status and discards
    // the script's error output.
    auto run = [&](const std::string &url) {
        const std::string command = std::string("bash '") + WRITE_COMPONENT_CFG + "' '" + Utf8FromPath(cfg) + "' '" + url
            + "' 2>/dev/null";
        return std::system(command.c_str());
    };

    ASSERT_EQ(run("https://tax.example:8443/api"), 0);
    EXPECT_EQ(ReadAll(cfg), "<ComponentCfg>\n  <ServerUrl>https://tax.example:8443/api</ServerUrl>\n"
                            "  <ReadTimeoutMs>700</ReadTimeoutMs>\n</ComponentCfg>\n");
    EXPECT_EQ(fs::status(cfg).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);

    const std::string kept = ReadAll(cfg);
    // Another scheme, '&', '|' and a space must each give a non-zero status and leave the file
    // byte for byte as it was.
    for (const char *bad : {"ftp://host", "http://a&b", "http://a|b", "http://a b"})
        EXPECT_NE(run(bad), 0) << bad;
    EXPECT_EQ(ReadAll(cfg), kept);
    // Only the configuration may remain in its folder after the failed runs.
    size_t files = 0;
    for ([[maybe_unused]] const auto &entry : fs::directory_iterator(cfg.parent_path()))
        ++files;
    EXPECT_EQ(files, 1u);   // no temporary file left behind
}

} // namespace

namespace {

// An in-process server that answers every service call with one body.
class CannedServer {
public:
    // The port is bound before the serving thread starts, so port() is valid as soon as
    // construction ends. PointAt writes no base path, so calls arrive under /taxml/.
    explicit CannedServer(std::string body) : body_(std::move(body))
    {
        server_.Post(R"(/taxml/(.+))", [this](const httplib::Request &, httplib::Response &res) {
            res.set_content(body_, "application/xml; charset=UTF-8");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~CannedServer()
    {
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }

private:
    std::string body_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

// A server that takes the request and then answers one byte every 50 ms,
// always just inside any read time-out. It stops when the client has gone
// or after 20 seconds.
class TricklingServer {
public:
    // Binding to port 0 on loopback lets the OS choose. port_ stays 0 if bind, listen or
    // getsockname fails, which the test asserts against.
    TricklingServer()
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 && ::listen(listener_, 4) == 0
            && ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    // Setting stopping_ under the mutex and notifying ends the per-byte wait in serve. Shutting
    // the listener down unblocks an accept that never got a client, so the join cannot hang.
    ~TricklingServer()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        ::shutdown(listener_, SHUT_RDWR);
        thread_.join();
        ::close(listener_);
    }
    int port() const { return port_; }

private:
    void serve()
    {
        // Serves a single connection; the request itself is never read.
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0)
            return;
        const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nContent-Length: 64\r\n\r\n"
                                   "<Answer><Code>0</Code><Message>slow</Message><Files></Files></Answer>";
        // A hard limit, so the thread ends even if the client stays connected.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        std::unique_lock<std::mutex> lock(mutex_);
        for (char byte : answer) {
            // Each byte waits up to 50 ms first. The loop stops on shutdown, after the deadline,
            // or when send fails because the client left. MSG_NOSIGNAL keeps a closed peer from
            // raising SIGPIPE.
            if (wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return stopping_; })
                || std::chrono::steady_clock::now() > until || ::send(connection, &byte, 1, MSG_NOSIGNAL) != 1)
                break;
        }
        ::close(connection);
    }

    int listener_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

// An application directory with its configuration and one request file, and
// the call that sends it.
class CallFixture : public testing::Test {
protected:
    // Writes a configuration whose ServerUrl has no base path; extra adds further elements inside
    // ComponentCfg.
    void PointAt(int port, const std::string &extra = {})
    {
        WriteAll(configFile(), "<ComponentCfg><ServerUrl>http://127.0.0.1:" + std::to_string(port) + "</ServerUrl>" + extra
                                   + "</ComponentCfg>");
    }
    // Rewrites the request file on each call, and builds a GBK package that lists it for service
    // CG01.
    CallInput Input() const
    {
        const fs::path request = dir_.path() / "Temp" / "taxML_1_V1.0.xml";
        WriteAll(request, "<taxML/>");
        CallInput input;
        input.configPath = Gbk(Utf8FromPath(configFile()));
        input.service = "CG01";
        input.package = Gbk("<Packages><Package><Files><File>" + Utf8FromPath(request) + "</File></Files></Package></Packages>");
        input.params = "sessionId=S1";
        return input;
    }
    fs::path configFile() const { return dir_.path() / "Config" / "ComponentCfg.xml"; }
    fs::path answers() const { return dir_.path() / "TaskData"; }
    // The error_code form counts a missing TaskData folder as zero answer files instead of
    // throwing.
    size_t AnswerFileCount() const
    {
        std::error_code ec;
        size_t count = 0;
        for (fs::directory_iterator it(answers(), ec), end; !ec && it != end; it.increment(ec))
            ++count;
        return count;
    }

    TempDir dir_;
};

struct FailedAnswerCase {
    const char *label;
    int files;                 // <File> entries in the answer
    size_t answerParamBytes;   // length of the answer's Params
    int32_t result;
    const char *message;
};

class FailedAnswer : public CallFixture, public testing::WithParamInterface<FailedAnswerCase> {};

// Whatever makes a call fail after the server answered, the caller gets an
// empty data buffer and no answer file stays behind.
TEST_P(FailedAnswer, LeavesNoAnswerFilesAndAnEmptyDataBuffer)
{
    const FailedAnswerCase &c = GetParam();
    // The answer's Params hold "big=" plus answerParamBytes bytes. Above 1000 files, empty File
    // elements keep the body small.
    std::string body = "<Answer><Code>0</Code><Message>ok</Message><Params>big=" + std::string(c.answerParamBytes, 'x')
        + "</Params><Files>";
    for (int i = 0; i < c.files; ++i)
        body += c.files > 1000 ? "<File/>" : "<File name=\"a.xml\">&lt;taxML/&gt;</File>";
    body += "</Files></Answer>";
    CannedServer server(body);
    PointAt(server.port());

    // Filling with '#' makes data[0] == '\0' proof that the data buffer was cleared.
    std::vector<char> data(kDataBufferSize, '#');
    std::vector<char> paramBlock(kParamBufferSize, '\0');
    char *params = paramBlock.data();
    const CallOutput out = RunCall(Input());
    EXPECT_EQ(Deliver(out, data.data(), data.size(), &params, paramBlock.size()), c.result);
    EXPECT_EQ(data[0], '\0');
    EXPECT_EQ(Utf8(vpt::paramstr::Get(params, "ResultMsgStr")), c.message);
    EXPECT_EQ(AnswerFileCount(), 0u);
}

// 150000 empty files make the answer unreadable, and kMaxAnswerFiles + 1 files are refused as too
// many. Parameters of kParamBufferSize bytes pass RunCall but fail in Deliver with kTooLarge, and
// the files it wrote must still be gone.
INSTANTIATE_TEST_SUITE_P(Doderi, FailedAnswer, testing::Values(
    FailedAnswerCase{"FloodOfEmptyFiles", 150'000, 0, kBadAnswer, "税务服务器返回的数据无法识别。"},
    FailedAnswerCase{"OneFileMoreThanAllowed", int(kMaxAnswerFiles) + 1, 0, kBadAnswer, "税务服务器返回的应答文件过多。"},
    FailedAnswerCase{"ParametersBeyondTheirBuffer", 2, kParamBufferSize, kTooLarge, "返回参数超出缓冲区大小。"}),
    [](const testing::TestParamInfo<FailedAnswerCase> &info) { return std::string(info.param.label); });

// The boundary case: exactly kMaxAnswerFiles files are accepted, even without name attributes, and
// each one is written.
TEST_F(CallFixture, AnswerWithTheMostFilesAllowedIsDelivered)
{
    std::string body = "<Answer><Code>0</Code><Files>";
    for (size_t i = 0; i < kMaxAnswerFiles; ++i)
        body += "<File>&lt;taxML/&gt;</File>";
    CannedServer server(body + "</Files></Answer>");
    PointAt(server.port());
    const CallOutput out = RunCall(Input());
    ASSERT_EQ(out.result, kOk) << Utf8(out.params);
    EXPECT_EQ(out.answerFiles.size(), kMaxAnswerFiles);
    EXPECT_EQ(AnswerFileCount(), kMaxAnswerFiles);
}

// The time-outs bound the whole call, not each read: a server that keeps
// sending a byte now and then is given up on at the deadline.
TEST_F(CallFixture, TricklingServerEndsInATimeOutAtTheCallDeadline)
{
    TricklingServer server;
    ASSERT_NE(server.port(), 0);
    // Connect 500 ms plus read 1000 ms gives a 1500 ms budget, checked with 1500 ms of slack.
    // Trickling the answer at 50 ms per byte would take more than three seconds.
    PointAt(server.port(), "<ConnectTimeoutMs>500</ConnectTimeoutMs><ReadTimeoutMs>1000</ReadTimeoutMs>");
    const auto begin = std::chrono::steady_clock::now();
    const CallOutput out = RunCall(Input());
    const auto spent = std::chrono::steady_clock::now() - begin;
    EXPECT_EQ(out.result, kTransportFailed);
    EXPECT_EQ(Utf8(vpt::paramstr::Get(out.params, "ResultMsgStr")), "税务服务器响应超时，请稍后重试。");
    EXPECT_LT(spent, std::chrono::milliseconds(1500 + 1500));
    EXPECT_EQ(AnswerFileCount(), 0u);
}

// Answer files older than the days to keep go when the component next runs;
// younger ones and files not of its making stay.
TEST_F(CallFixture, OldAnswerFilesAreRemovedAfterTheDaysToKeep)
{
    // The answer carries no files, so the folder holds only the files placed below.
    CannedServer server("<Answer><Code>0</Code><Files></Files></Answer>");
    const auto now = fs::file_time_type::clock::now();
    // Writes a file and sets its modification time back by the given number of days.
    auto place = [&](const fs::path &folder, const std::string &name, int daysOld) {
        WriteAll(folder / name, "x");
        fs::last_write_time(folder / name, now - std::chrono::hours(24 * daysOld));
    };
    struct Kept {
        std::string folder;
        std::string keepDays;   // the configuration's KeepAnswerDays, empty for the default
        std::vector<std::string> remaining;
    };
    // The expected lists show that by default the 40-day-old taxML .xml file goes, while a 60-day
    // setting keeps it. In both cases the 400-day .log file and keep.txt stay, as does the
    // one-day-old file.
    for (const Kept &k : {Kept{"Default", "", {"keep.txt", "taxML_CG01_new.xml", "taxML_CG01_old.log"}},
                          Kept{"Longer", "60", {"keep.txt", "taxML_CG01_40days.xml", "taxML_CG01_new.xml", "taxML_CG01_old.log"}}}) {
        SCOPED_TRACE(k.folder);
        const fs::path folder = dir_.path() / k.folder;
        place(folder, "taxML_CG01_40days.xml", 40);
        place(folder, "taxML_CG01_new.xml", 1);
        place(folder, "taxML_CG01_old.log", 400);
        place(folder, "keep.txt", 400);
        // A relative AnswerFolder resolves under the application directory, since the files are
        // placed in dir_/folder. The removal happens during RunCall.
        PointAt(server.port(), "<AnswerFolder>" + k.folder + "</AnswerFolder>"
                                   + (k.keepDays.empty() ? "" : "<KeepAnswerDays>" + k.keepDays + "</KeepAnswerDays>"));
        ASSERT_EQ(RunCall(Input()).result, kOk);
        std::vector<std::string> remaining;
        for (const auto &entry : fs::directory_iterator(folder))
            remaining.push_back(entry.path().filename().string());
        std::sort(remaining.begin(), remaining.end());
        EXPECT_EQ(remaining, k.remaining);
    }
}

} // namespace
