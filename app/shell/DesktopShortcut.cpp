/*
 * Writes a launcher for the running executable into a desktop folder. On Windows it is a file
 * link; elsewhere it is a freedesktop desktop entry whose text DesktopEntryText builds from the
 * escaped executable path and working folder.
 */
#include "app/shell/DesktopShortcut.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace vpt {
namespace {

// Exec= quoting: the path in double quotes, with '"', '`', '$' and '\'
// escaped by a backslash; then, as for every string value, '\' doubled.
QString quotedExec(const QString &path)
{
    QString inner;
    for (const QChar c : path) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            inner += QLatin1Char('\\');
        inner += c;
    }
    // Worked example: /opt/a$b becomes "/opt/a\$b" in quotes after the inner escaping, then
    // "/opt/a\\$b" once backslashes are doubled. A '%' becomes "%%", because Exec reserves '%' for
    // field codes.
    QString value = QLatin1Char('"') + inner + QLatin1Char('"');
    value.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    value.replace(QLatin1String("%"), QLatin1String("%%"));
    return value;
}

// Plain string values cannot carry line breaks; a path never should.
QString stringValue(QString text)
{
    // Backslashes are doubled before line breaks are replaced, so the backslash of each \n is not
    // doubled again.
    text.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    text.replace(QLatin1String("\n"), QLatin1String("\\n"));
    return text;
}

} // namespace

QString DesktopEntryText(const QString &executable, const QString &workingDir)
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Version=1.0\n"
                          "Name=车购税申报\n"
                          "Comment=车辆购置税网上申报\n"
                          "Exec=%1\n"
                          "Path=%2\n"
                          "Terminal=false\n"
                          "Categories=Office;Finance;\n")
        .arg(quotedExec(executable), stringValue(workingDir));
}

void CreateDesktopShortcut(const QString &desktopDir)
{
    const QString folder = desktopDir.isEmpty()
        ? QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)
        : desktopDir;
    // An unusable folder ends the call silently, like every later failure.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    const QString executable = QCoreApplication::applicationFilePath();
    const QString workingDir = QFileInfo(executable).absolutePath();
#if defined(Q_OS_WIN)
    const QString link = folder + QStringLiteral("/Vurerirer.lnk");
    // QFile::link does not replace an existing file, hence the removal first.
    QFile::remove(link);
    QFile::link(executable, link);
#else
    const QString path = folder + QStringLiteral("/Vurerirer.desktop");
    // QSaveFile writes a temporary file and replaces the launcher only on commit, so a failed
    // write leaves the old launcher in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    file.write(DesktopEntryText(executable, workingDir).toUtf8());
    if (!file.commit())
        return;
    // Desktops only start launchers that are marked executable.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ExeUser
                                    | QFileDevice::ExeGroup | QFileDevice::ExeOther);
#endif
}

} // namespace vpt
