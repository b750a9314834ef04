#pragma once
// The application directory: the folder everything the program reads and
// writes is addressed from (code lists, log, temp files, the components).
// Start-up sets it once; a copy of that folder is an installation.
#include <QString>

namespace vpt {

// The application directory with a trailing '/'. Until start-up sets it, the
// folder of the executable.
QString appDirectory();

// Sets the application directory; a missing trailing separator is added.
void setAppDirectory(const QString &folder);

} // namespace vpt
