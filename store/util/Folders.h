#pragma once
// Folder helpers shared by the log, the request files and the temp images.
#include <QString>

namespace vpt {

// Creates the folder and any missing parents. A trailing separator is
// ignored; paths of two characters or fewer (a drive such as "C:") and
// existing folders are left alone. True when the folder exists afterwards.
bool ForceFolders(const QString &folder);

// True when the path exists and is a folder.
bool FolderExists(const QString &path);

// The folder of the running executable, with a trailing '/'.
QString ExeFolder();

} // namespace vpt
