#pragma once
// The desktop shortcut to the program, rewritten at every opening of the
// login window so that a moved installation is found again.
#include <QString>

namespace vpt {

// The launcher's file content for an executable and its working folder
// (freedesktop desktop entry).
QString DesktopEntryText(const QString &executable, const QString &workingDir);

// Writes the shortcut into desktopDir (the user's desktop folder when empty),
// replacing one of the same name. Failures are not reported: a missing
// shortcut must not keep anyone from logging in.
void CreateDesktopShortcut(const QString &desktopDir = QString());

} // namespace vpt
