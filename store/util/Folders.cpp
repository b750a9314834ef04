/*
 * Folder helpers built on QDir and QFileInfo: ForceFolders normalizes the path and asks
 * FolderExists before creating anything, and ExeFolder finds the executable's folder with or
 * without an application object.
 */
#include "store/util/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace vpt {

bool ForceFolders(const QString &folder)
{
    QString path = folder;
    while (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    // After the trailing separators are cut, "C:\" becomes "C:" and "/" becomes empty; both are
    // refused here, so false is returned.
    if (path.size() <= 2)
        return false;
    if (FolderExists(path))
        return true;
    return QDir().mkpath(path);
}

bool FolderExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.exists() && info.isDir();
}

QString ExeFolder()
{
    QString folder;
    if (QCoreApplication::instance()) {
        folder = QCoreApplication::applicationDirPath();
    } else {
        // Before the application object exists (or in a plain test program)
        // the platform still knows where the executable lives.
        const QFileInfo self(QStringLiteral("/proc/self/exe"));
        // The link resolves to the executable's own path; absolutePath then strips the file name.
        folder = self.exists() ? QFileInfo(self.symLinkTarget()).absolutePath()
                               : QDir::currentPath();
    }
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace vpt
