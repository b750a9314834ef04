/*
 * Sets up the shared state that window tests run in. For the whole program it provides a throwaway
 * home folder and the offscreen platform. Each test gets a scripted dialog service, and each shell
 * test adds a temporary application directory with its own code list, a database connection
 * string, an empty session and a fixed clock. WindowTest::SetUp must run before any dialog is
 * raised. Its TearDown flushes deferred deletions, records any window still visible and then
 * closes it. ShellTest wraps both steps and adds SQL helpers that pass every value through
 * SqlQuote.
 */
#include "app/tests/AppTestSupport.h"

#include "app/kit/SkinArt.h"
#include "app/session/SessionContext.h"
#include "store/AppDirectory.h"
#include "store/db/Database.h"
#include "store/dict/DdUtil.h"
#include "store/services/Clock.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace vpt::test {

int RunWindowTests(int argc, char **argv)
{
    // The temporary home is removed only when RunWindowTests returns, after every test has run. If
    // it cannot be created, the program ends with 2 before any test starts.
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    // The environment is changed before QApplication is built, so standard locations such as the
    // desktop resolve inside the temporary home.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    // A platform chosen explicitly in the environment is kept, so the tests can still be run on a
    // real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication takes argc by reference and removes the Qt options it understands, so gtest
    // then parses only what is left.
    QApplication app(argc, argv);
    // The font is set before any window exists, so every size the tests check is measured with it.
    QApplication::setFont(art::uiFont(12));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

QStringList VisibleTopLevels()
{
    QStringList names;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            names << QString::fromLatin1(w->metaObject()->className());
    // Sorting makes the comparison independent of the order in which Qt lists its top-level
    // widgets.
    names.sort();
    return names;
}

bool WaitFor(const std::function<bool()> &pred)
{
    // Events are processed between checks, and it returns as soon as pred is true; ten seconds is
    // only the upper bound.
    return QTest::qWaitFor(pred, 10000);
}

void WhenModalShown(std::function<void(QWidget *)> action)
{
    // Polls from the event loop of the modal dialog itself: it acts as soon
    // as the dialog is up, whatever the machine's speed.
    auto *timer = new QTimer;
    // A zero interval fires on every pass of whichever event loop runs, including the nested one a
    // modal dialog's exec starts.
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, [timer, action]() {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            // The timer is stopped before action runs, so an action that itself opens a loop
            // cannot fire the timer again.
            timer->stop();
            // deleteLater rather than delete, because the timer is still inside its own timeout
            // handler.
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
}

void WindowTest::SetUp() { dialogs = &ScriptedDialogService::install(); }

void WindowTest::TearDown()
{
    // Objects queued with deleteLater are destroyed first, so a window already closed and deleted
    // is not counted as a leftover.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The failure is only recorded; the loop below still closes the windows, so one leaky test
    // does not fail every later one.
    EXPECT_EQ(VisibleTopLevels(), QStringList());
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            w->close();
    setDialogService(nullptr);
}

void ShellTest::SetUp()
{
    WindowTest::SetUp();
    // A fatal failure here makes gtest skip the test body.
    ASSERT_TRUE(dir.isValid());
    // The application directory must point at the temporary one before the code list and database
    // are prepared under it.
    setAppDirectory(dir.path());
    QDir(dir.path()).mkpath(QStringLiteral("Config"));
    QFile codes(dir.filePath(QStringLiteral("Config/CgsMcDm.xml")));
    ASSERT_TRUE(codes.open(QIODevice::WriteOnly));
    // The file lists two taxpayer kinds, codes 1 and 2; the login tests expect exactly these two
    // after the placeholder entry.
    codes.write(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<CgsMcDm><nsrsf>"
                               "<item code=\"1\" name=\"自然人\"/><item code=\"2\" name=\"经销商\"/>"
                               "</nsrsf></CgsMcDm>\n")
                    .toUtf8());
    codes.close();
    ResetDdUtil();
    SetConnectionString(QStringLiteral("DRIVER=QSQLITE;DATABASE=") + dir.filePath(QStringLiteral("Data/test.db")));
    session() = SessionContext();
    // The login tests derive the login month's first and last day from this fixed instant.
    setClock(std::make_unique<FixedClock>(QDateTime(QDate(2026, 3, 15), QTime(9, 30))));
}

void ShellTest::TearDown()
{
    // Windows are checked and closed first, while the database, clock and session they may use
    // still exist; only then are the databases closed.
    WindowTest::TearDown();
    CloseDatabases();
    ResetDdUtil();
    setClock(nullptr);
    session() = SessionContext();
}

// An ASSERT inside a void helper returns only from Exec, so the calling test keeps running after a
// failed statement.
void ShellTest::Exec(const QString &statement)
{
    SqlQuery query;
    ASSERT_TRUE(RunSql(statement, query, false)) << query.lastError().toStdString();
}

// Reads the field named by the first column name on each row until eof; an empty result gives an
// empty list.
QStringList ShellTest::Column(const QString &statement)
{
    QStringList values;
    SqlQuery query;
    EXPECT_TRUE(RunSql(statement, query, true)) << query.lastError().toStdString();
    for (; !query.eof(); query.next())
        values << query.fieldByName(query.fieldNames().value(0));
    return values;
}

// Every value is quoted, so passwords containing quotes are stored verbatim. NSRMC and DJXH are
// derived from nsrsbh; nsrsbh X gives DJXH "DJX", which the login test checks. storedPassword is
// written as given: a hash, a plain text legacy value, or empty.
void ShellTest::AddAccount(const QString &nsrsf, const QString &nsrsbh, const QString &storedPassword,
                           const QString &sfzjhm, const QString &qlcbz)
{
    Exec(QStringLiteral("Insert into cgs_nsrjbxx (NSRSF, DLMM, NSRSBH, SFZJHM, NSRMC, QLCBZ, DJXH) values (%1, %2, %3, %4, %5, %6, %7)")
             .arg(SqlQuote(nsrsf), SqlQuote(storedPassword), SqlQuote(nsrsbh), SqlQuote(sfzjhm),
                  SqlQuote(QStringLiteral("名称") + nsrsbh), SqlQuote(qlcbz), SqlQuote(QStringLiteral("DJ") + nsrsbh)));
}

// mrbs is stored as passed; the tests use "1" for the default hall and "0" for any other.
void ShellTest::AddHall(const QString &swjgdm, const QString &swjgmc, const QString &sjrydm, const QString &mrbs)
{
    Exec(QStringLiteral("Insert into cgs_bsfwt (swjgdm, swjgmc, sjrydm, mrbs) values (%1, %2, %3, %4)")
             .arg(SqlQuote(swjgdm), SqlQuote(swjgmc), SqlQuote(sjrydm), SqlQuote(mrbs)));
}

} // namespace vpt::test
