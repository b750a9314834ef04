/*
 * Keeps the application directory in a process-wide string that stays empty until set; while it is
 * empty, the executable's folder is answered instead.
 */
#include "store/AppDirectory.h"

#include "store/util/Folders.h"

#include <QDir>

namespace vpt {
namespace {

QString &stored()
{
    static QString folder;
    return folder;
}

} // namespace

QString appDirectory()
{
    const QString &folder = stored();
    return folder.isEmpty() ? ExeFolder() : folder;
}

void setAppDirectory(const QString &folder)
{
    // Setting an empty folder brings back the executable's folder.
    QString normalised = QDir::fromNativeSeparators(folder);
    if (!normalised.isEmpty() && !normalised.endsWith(QLatin1Char('/')))
        normalised += QLatin1Char('/');
    stored() = normalised;
}

} // namespace vpt
