// A server call keeps the program alive: while the task component waits on
// a server that answers late, the wait window animates, windows repaint and
// what the user types goes nowhere.
#include "app/kit/SkinDialogService.h"
#include "app/kit/TZeviAnimator.h"
#include "app/tests/AppTestSupport.h"
#include "exchange/ServiceCall.h"
#include "exchange/VO3Dezo.h"
#include "exchange/testing/SandboxProcess.h"
#include "exchange/testing/SeedIdentities.h"
#include "store/AppDirectory.h"
#include "store/util/TextFile.h"

#include <QDomDocument>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace vpt::test {
namespace {

// Stands between the component and the sandbox and holds the answers of
// one service back until the test lets them go (or a long deadline passes,
// so a broken program fails the test instead of hanging it).
class LateProxy {
public:
    // Posts are forwarded one by one to the sandbox through a single client, and only the held
    // path waits before its answer goes back.
    LateProxy(const std::string &sandboxUrl, std::string heldPath) : held_(std::move(heldPath)), upstream_(sandboxUrl)
    {
        server_.Post(R"(/.*)", [this](const httplib::Request &req, httplib::Response &res) {
            // Multipart form fields are copied one to one into the upstream request, so the
            // sandbox sees the same upload the component sent.
            httplib::MultipartFormDataItems parts;
            for (const auto &[name, part] : req.files)
                parts.push_back({name, part.content, part.filename, part.content_type});
            // Stays 502 with an empty body when the sandbox cannot be reached.
            int status = 502;
            std::string body;
            {
                // A single httplib::Client is shared by all handler threads, so each upstream call
                // runs under this lock.
                std::lock_guard<std::mutex> guard(upstreamLock_);
                if (httplib::Result answer = upstream_.Post(req.path, parts)) {
                    status = answer->status;
                    body = answer->body;
                }
            }
            // The forwarded call has already completed; only the reply to the component is
            // delayed. Setting arrived_ lets the test start observing, and the wait ends on
            // release() or after 30 seconds.
            if (req.path == held_) {
                std::unique_lock<std::mutex> lock(lock_);
                arrived_ = true;
                changed_.notify_all();
                changed_.wait_for(lock, std::chrono::seconds(30), [this] { return released_; });
            }
            res.status = status;
            res.set_content(body, "application/xml");
        });
        // Binds a free loopback port before the listening thread starts, so url() is valid as soon
        // as the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~LateProxy()
    {
        // Releases first so a handler still waiting wakes up; otherwise stop() and join() would
        // wait out its 30 seconds.
        release();
        server_.stop();
        thread_.join();
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }
    bool arrived()
    {
        std::lock_guard<std::mutex> guard(lock_);
        return arrived_;
    }
    void release()
    {
        std::lock_guard<std::mutex> guard(lock_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::string held_;
    httplib::Client upstream_;
    std::mutex upstreamLock_;
    httplib::Server server_;
    std::thread thread_;
    std::mutex lock_;
    std::condition_variable changed_;
    bool arrived_ = false, released_ = false;
    int port_ = 0;
};

// A window that counts how often it was painted.
class PaintCounter : public QLineEdit {
public:
    // Raised by every paint, so a test sees whether the event loop repainted the window.
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ++paints;
        QLineEdit::paintEvent(event);
    }
};

class WaitWhileCalling : public WindowTest {
protected:
    // Each test gets its own app folder for the component config, the skin dialogs that own the
    // wait window, a fresh VO3Dezo instance and a running sandbox on its own data folder.
    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        setAppDirectory(dir_.path());
        InstallSkinDialogs();
        VO3Dezo::ReplaceInstance(QStringLiteral(DODERI_PATH));
        ASSERT_TRUE(sandbox_.start(QStringLiteral(TAXSANDBOX_PATH), data_.path())) << "taxsandbox did not start";
    }
    void TearDown() override
    {
        // Drops the VO3Dezo instance set up in SetUp before the window fixture is torn down.
        VO3Dezo::ReleaseInstance();
        WindowTest::TearDown();
    }

    QTemporaryDir dir_, data_;
    harness::SandboxProcess sandbox_;
};

TEST_F(WaitWhileCalling, WaitWindowAnimatesWindowsRepaintAndTypingIsDroppedUntilTheAnswer)
{
    // Only CG01 answers are held; any other service passes through without delay.
    LateProxy proxy(sandbox_.url().toStdString(), "/taxml/CG01");
    // The component config points at the proxy, so every server call of the step passes through
    // it.
    ASSERT_TRUE(harness::WriteComponentConfig(appDirectory(), proxy.url()));

    PaintCounter window;
    window.setObjectName(QStringLiteral("edt_Typing"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.setFocus();

    // What happens on this thread while the call is held: observed by a timer
    // of the calling thread, which fires only if its event loop runs.
    int framesSeen = 0, paintsSeen = 0;
    int firstFrame = -1;
    bool typedDuringCall = false, sawWait = false;
    QTimer observer;
    // Interval 0 makes the timer fire on every pass of this thread's event loop, which only
    // happens if the call does not block it.
    observer.setInterval(0);
    QObject::connect(&observer, &QTimer::timeout, [&] {
        if (!proxy.arrived())
            return;
        auto *service = static_cast<SkinDialogService *>(&vpt::dialogs());
        // The first frame seen is remembered, and a later different frame proves the strip moved.
        if (Tfrm_Status *wait = service->waitWindow()) {
            sawWait = wait->isVisible();
            const int frame = wait->animator()->shownFrame();
            if (firstFrame < 0)
                firstFrame = frame;
            else if (frame != firstFrame)
                framesSeen = 1;
        }
        // Types once and records the paint count at that moment, so a later higher count means a
        // repaint during the call.
        if (!typedDuringCall) {
            typedDuringCall = true;
            paintsSeen = window.paints;
            QTest::keyClicks(&window, QStringLiteral("abc"));
            window.update();
        }
        // The answer is let go only once both animation and repaint were seen; otherwise the
        // proxy's 30-second deadline ends the wait and the expectations below fail.
        if (framesSeen > 0 && window.paints > paintsSeen)
            proxy.release();
    });
    observer.start();

    QStringList halls;
    const bool ok = RunServiceStep(harness::HallDownloadStep(QString::fromLatin1(seed::kPlainDealer.nsrsbh)),
                                   [&](const QString &file) {
                                       QDomDocument answer;
                                       if (!answer.setContent(ReadFileBytes(file)))
                                           return false;
                                       // Each child of the root's first child is taken as a hall,
                                       // and its swjgmc text is collected.
                                       for (QDomElement hall = answer.documentElement().firstChildElement().firstChildElement();
                                            !hall.isNull(); hall = hall.nextSiblingElement())
                                           halls << hall.firstChildElement(QStringLiteral("swjgmc")).text();
                                       // An answer with no halls makes the callback fail, and with
                                       // it ok.
                                       return !halls.isEmpty();
                                   });
    observer.stop();

    EXPECT_TRUE(ok);
    EXPECT_FALSE(halls.isEmpty());
    EXPECT_TRUE(sawWait);
    EXPECT_EQ(framesSeen, 1) << "the wait window's strip did not move during the call";
    EXPECT_GT(window.paints, paintsSeen) << "the window did not repaint during the call";
    EXPECT_TRUE(typedDuringCall);
    EXPECT_EQ(window.text(), QString()) << "typing reached the window during the call";
    // Once the call is over, typing works again.
    QTest::keyClicks(&window, QStringLiteral("ok"));
    EXPECT_EQ(window.text(), QStringLiteral("ok"));
    window.close();
    // The wait window is gone once the call is over.
    EXPECT_EQ(static_cast<SkinDialogService *>(&vpt::dialogs())->waitWindow(), nullptr);
}

} // namespace
} // namespace vpt::test
