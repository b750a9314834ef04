/*
 * Runs the start in order: the single-instance lock, a fresh current declaration, the application
 * folder, the connection, the database check, the login and then the main window's event loop.
 * Each stage runs only when the one before succeeded. A local guard holds the lock for the whole
 * run, and the declaration is dropped before returning.
 */
#include "app/shell/Startup.h"

#include "app/session/SessionContext.h"
#include "app/shell/InstanceGuard.h"
#include "app/shell/TfrmCgssb.h"
#include "app/shell/Tfrmlogin.h"
#include "store/AppDirectory.h"
#include "store/db/Database.h"
#include "store/records/Wssbxx.h"
#include "store/services/DialogService.h"
#include "store/util/Log.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace vpt {
namespace {

// Names the damaged file, then says either where its copy is or that no copy could be made.
QString DamagedDatabaseText(const DatabaseCheck &check)
{
    QString text = QStringLiteral("本地数据库文件已损坏：\n") + check.file + QStringLiteral("\n\n");
    text += check.copy.isEmpty() ? QStringLiteral("未能保存该文件的副本，请先自行备份该文件。\n\n")
                                 : QStringLiteral("已保存该文件的副本：\n") + QDir::toNativeSeparators(check.copy)
                                       + QStringLiteral("\n\n");
    return text + QStringLiteral("为免数据进一步受损，程序不会写入该文件，现在退出。请联系服务商修复数据库。");
}

} // namespace

StartupDeps DefaultStartupDeps()
{
    StartupDeps deps;
    deps.appDir = QCoreApplication::applicationDirPath();
    deps.loadConnection = [] { return LoadConnectionString(); };
    deps.runLogin = &RunLogin;
    deps.runEventLoop = [] { return QApplication::exec(); };
    return deps;
}

int RunVurerirer(const StartupDeps &deps)
{
    InstanceGuard guard(deps.lockFolder);
    // A second copy quits with 1 before touching the session or the database.
    if (!guard.acquire()) {
        ShowInfo(QStringLiteral("已经运行了该程序，不能再运行同一个程序!"));
        return 1;
    }

    SessionContext &s = session();
    s.CurrentDeclaration = std::make_shared<TWssbxx>();

    setAppDirectory(deps.appDir);
    s.AppDir = QDir::toNativeSeparators(appDirectory());

    // A stray file left by an old version; a folder of that name is data.
    const QString stray = appDirectory() + QStringLiteral("temp");
    if (QFileInfo(stray).isFile())
        QFile::remove(stray);

    int exitCode = 1;
    DatabaseCheck check;
    // Exit codes: 1 for a failed connection or a damaged database, 0 when the login is cancelled,
    // and otherwise whatever the event loop returns.
    if (!deps.loadConnection()) {
        ShowInfo(QStringLiteral("数据库连接错误。"));
    } else if (check = CheckLocalDatabase(ConnectionString()); check.damaged) {
        // Every later statement could spread the damage or lose more rows;
        // the file and the copy are left for the service provider.
        WriteLog(QStringLiteral("Damaged database %1 (%2), copy %3").arg(check.file, check.detail, check.copy));
        ShowInfo(DamagedDatabaseText(check));
    } else if (deps.runLogin()) {
        // The main window gets the same login runner, so a re-login inside it goes through the
        // injected one.
        auto *main = new TfrmCgssb(deps.runLogin);
        main->setAttribute(Qt::WA_DeleteOnClose);
        main->showMaximized();
        exitCode = deps.runEventLoop();
    } else {
        exitCode = 0;
    }

    s.CurrentDeclaration.reset();
    return exitCode;
}

} // namespace vpt
