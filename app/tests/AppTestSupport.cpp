#include "app/tests/AppTestSupport.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace vpt::test {

QStringList VisibleTopLevels()
{
    QStringList names;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            names << QString::fromLatin1(w->metaObject()->className());
    names.sort();
    return names;
}

bool WaitFor(const std::function<bool()> &pred)
{
    return QTest::qWaitFor(pred, 10000);
}

void WhenModalShown(std::function<void(QWidget *)> action)
{
    // Polls from the event loop of the modal dialog itself: it acts as soon
    // as the dialog is up, whatever the machine's speed.
    auto *timer = new QTimer;
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, action]() {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
}

void WindowTest::SetUp() { dialogs = &ScriptedDialogService::install(); }

void WindowTest::TearDown()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(VisibleTopLevels(), QStringList());
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->close();
    setDialogService(nullptr);
}

} // namespace vpt::test
