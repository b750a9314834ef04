#include "exchange/OffUiThread.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QThread>

#include <exception>
#include <mutex>
#include <thread>

namespace vpt {
namespace {

// One call into the task component at a time.
std::mutex &CallLock()
{
    static std::mutex lock;
    return lock;
}

// Drops what the user does while a call runs; painting, timers and the
// program's own events pass.
class InputHold final : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonRelease:
        case QEvent::NonClientAreaMouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        case QEvent::Close:
            // Closing a window by its frame would free the window whose
            // call is still running.
            if (event->spontaneous()) {
                event->ignore();
                return true;
            }
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void RunOffUiThread(const std::function<void()> &work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        const std::lock_guard<std::mutex> guard(CallLock());
        work();
        return;
    }
    InputHold hold;
    app->installEventFilter(&hold);
    QEventLoop loop;
    std::exception_ptr error;
    std::thread worker([&] {
        {
            const std::lock_guard<std::mutex> guard(CallLock());
            try {
                work();
            } catch (...) {
                error = std::current_exception();
            }
        }
        // Queued: the loop lives on the calling thread. Posted before the
        // loop runs, it is taken as soon as it does.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    app->removeEventFilter(&hold);
    if (error)
        std::rethrow_exception(error);
}

} // namespace vpt
