// The start-up sequence run in-process with its dependencies replaced: the
// single-instance guard, the connection, the login, the main window.
#include "app/session/SessionContext.h"
#include "app/shell/InstanceGuard.h"
#include "app/shell/Startup.h"
#include "app/shell/TfrmCgssb.h"
#include "app/tests/AppTestSupport.h"
#include "store/AppDirectory.h"
#include "store/db/Database.h"
#include "store/tests/TestSupport.h"
#include "store/util/TextFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace vpt::test {
namespace {

// Each dependency of RunVurerirer is replaced by a counting lambda, so a test reads how far
// start-up got from connections, logins and loops.
class StartupTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_TRUE(lockDir.isValid());
        // The lock lives in its own temporary folder, apart from the app folder, so a test can
        // take or inspect the guard itself.
        deps.lockFolder = lockDir.path();
        deps.appDir = dir.path();
        deps.loadConnection = [this] { ++connections; return true; };
        // Whether the login succeeds is set by each test before the run through loginAnswer.
        deps.runLogin = [this] { ++logins; return loginAnswer; };
        // Stands in for the event loop. It records the visible main window's caption, its
        // maximised state and whether a declaration exists, then closes the window and returns 0
        // so the run ends instead of waiting.
        deps.runEventLoop = [this] {
            ++loops;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *main = qobject_cast<TfrmCgssb *>(w); main && main->isVisible()) {
                    seenCaption = main->windowTitle();
                    seenMaximized = main->isMaximized();
                    declarationDuringRun = session().CurrentDeclaration != nullptr;
                    main->close();
                }
            return 0;
        };
    }

    QTemporaryDir lockDir;
    StartupDeps deps;
    int connections = 0, logins = 0, loops = 0;
    bool loginAnswer = true;
    QString seenCaption;
    bool seenMaximized = false;
    bool declarationDuringRun = false;
};

TEST_F(StartupTest, SecondCopyShowsItsMessageAndLeavesTheFirstRunning)
{
    // The test takes the lock first, so RunVurerirer meets a held guard: one message, and no
    // connection or login.
    InstanceGuard first(lockDir.path());
    ASSERT_TRUE(first.acquire());
    RunVurerirer(deps);
    EXPECT_EQ(dialogs->messages(), QStringList{"已经运行了该程序，不能再运行同一个程序!"});
    EXPECT_EQ(connections, 0);
    EXPECT_EQ(logins, 0);
    EXPECT_TRUE(first.held());
    // The first copy still holds the lock: a third start is turned away too.
    RunVurerirer(deps);
    EXPECT_EQ(dialogs->messages().size(), 2);
}

TEST_F(StartupTest, CopyThatDiedHoldingTheLockDoesNotBlockTheNextStart)
{
    // The test binary started with this argument acquires the guard and exits at once, with 3 only
    // if it got the lock, leaving the lock file behind.
    const int code = QProcess::execute(QCoreApplication::applicationFilePath(),
                                       {"--hold-guard-and-die", lockDir.path()});
    ASSERT_EQ(code, 3);
    // The leftover file is checked to be there, so the start below proves that a file without a
    // living holder does not count as a held lock.
    ASSERT_TRUE(QFileInfo::exists(InstanceGuard(lockDir.path()).lockFilePath()));
    RunVurerirer(deps);
    EXPECT_EQ(dialogs->messages(), QStringList());
    EXPECT_EQ(loops, 1);
}

TEST_F(StartupTest, MissingConnectionComponentEndsWithTheConnectionMessage)
{
    // Uses the real LoadConnectionString against the fixture's folder, where the test expects it
    // to fail and start-up to stop before login.
    deps.loadConnection = [] { return LoadConnectionString(); };
    EXPECT_NE(RunVurerirer(deps), 0);
    EXPECT_EQ(dialogs->messages(), QStringList{"数据库连接错误。"});
    EXPECT_EQ(logins, 0);
    EXPECT_EQ(loops, 0);
}

// A damaged database file is named to the user, copied, and never opened for
// the run: no login, no statement, the file as it was.
TEST_F(StartupTest, DamagedDatabaseIsNamedCopiedAndLeftAlone)
{
    const QString file = dir.filePath(QStringLiteral("Data/test.db"));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Data")));
    vpt::test::WriteDamagedDatabase(file);
    const QByteArray before = ReadFileBytes(file);

    EXPECT_NE(RunVurerirer(deps), 0);
    EXPECT_EQ(logins, 0);
    EXPECT_EQ(loops, 0);
    const QString copy = file + QStringLiteral(".damaged-20260315-093000");
    EXPECT_EQ(dialogs->messages(),
              QStringList{QStringLiteral("本地数据库文件已损坏：\n%1\n\n已保存该文件的副本：\n%2\n\n"
                                         "为免数据进一步受损，程序不会写入该文件，现在退出。请联系服务商修复数据库。")
                              .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(copy))});
    EXPECT_EQ(ReadFileBytes(copy), before);
    EXPECT_EQ(ReadFileBytes(file), before);
    // Only the original and its one copy are in the folder, so nothing was created beside the
    // database during the run.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("Data"))).entryList(QDir::Files), QStringList({"test.db", QFileInfo(copy).fileName()}));
}

TEST_F(StartupTest, CancelledLoginNeverShowsTheMainWindow)
{
    loginAnswer = false;
    QDir(dir.path()).mkpath("temp"); // a folder of that name is data, not litter
    EXPECT_EQ(RunVurerirer(deps), 0);
    // The folder named temp survives the run; the last test expects a plain file of that name to
    // be removed.
    EXPECT_TRUE(QFileInfo(dir.filePath("temp")).isDir());
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(loops, 0);
    EXPECT_EQ(VisibleTopLevels(), QStringList());
    EXPECT_EQ(dialogs->messages(), QStringList());
}

TEST_F(StartupTest, LoginLeadsToTheMaximisedMainWindowAndTheEndReleasesEverything)
{
    QFile stray(dir.filePath("temp"));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    stray.close();
    // Clears the app directory so the run must set it; afterwards it is the fixture's folder with
    // a trailing slash, stored in native form in the session.
    setAppDirectory(QString());

    EXPECT_EQ(RunVurerirer(deps), 0);
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(seenCaption, QStringLiteral("车购税申报"));
    EXPECT_TRUE(seenMaximized);
    EXPECT_TRUE(declarationDuringRun);
    // A declaration existed while the loop ran and is cleared once the run ends.
    EXPECT_EQ(session().CurrentDeclaration, nullptr);
    EXPECT_EQ(appDirectory(), dir.path() + "/");
    EXPECT_EQ(session().AppDir, QDir::toNativeSeparators(dir.path() + "/"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("temp")));
    // The guard is released: the next start gets through.
    InstanceGuard next(lockDir.path());
    EXPECT_TRUE(next.acquire());
}

} // namespace
} // namespace vpt::test
