/*
 * Writes timestamped entries to a per-day log file whose name comes from the program's clock,
 * creating the "Log/" folder on demand.
 */
#include "store/util/Log.h"

#include "store/AppDirectory.h"
#include "store/services/Clock.h"
#include "store/util/Folders.h"
#include "store/util/TextFile.h"

namespace vpt {

QString LogFilePath()
{
    return appDirectory() + QStringLiteral("Log/")
        + clock().today().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".log");
}

bool WriteLog(const QString &message)
{
    const QString folder = appDirectory() + QStringLiteral("Log/");
    if (!FolderExists(folder))
        ForceFolders(folder);
    const QString entry = QStringLiteral("\r\n")
        + clock().now().toString(QStringLiteral("yyyyMMdd hh:mm:ss"))
        + QLatin1Char(' ') + message.trimmed();
    // A failed append is ignored and true is returned anyway, so callers cannot tell a lost entry
    // from a written one.
    AppendTextFile(LogFilePath(), entry);
    return true;
}

} // namespace vpt
