#include "app/shell/Startup.h"

#include "app/session/SessionContext.h"
#include "app/shell/InstanceGuard.h"
#include "app/shell/TfrmCgssb.h"
#include "app/shell/Tfrmlogin.h"
#include "store/AppDirectory.h"
#include "store/db/Database.h"
#include "store/records/Wssbxx.h"
#include "store/services/DialogService.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace vpt {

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
    if (!deps.loadConnection()) {
        ShowInfo(QStringLiteral("数据库连接错误。"));
    } else if (deps.runLogin()) {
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
