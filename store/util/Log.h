#pragma once
// The daily log: application directory + "Log/" + "yyyymmdd" + ".log".
// Each entry is CR LF, the time stamp "yyyymmdd hh:mm:ss", one space and the
// trimmed message, so a day's file starts with an empty line and has no line
// break after its last entry. Every failed statement lands here.
#include <QString>

namespace vpt {

// The path of today's log file (by the program's clock).
QString LogFilePath();

// Appends one entry; creates "Log/" first when missing. Never fails loudly:
// a log that cannot be written must not take the caller down with it.
bool WriteLog(const QString &message);

} // namespace vpt
