#pragma once
// Plain INI access as the configuration files use it: "[section]" headers and
// "key=value" lines; section and key names compare without regard to case,
// values are trimmed, lines starting with ';' or '#' are comments.
#include <QString>

namespace vpt {

// The value, or defaultValue when the file, the section or the key is missing.
QString ReadIniString(const QString &file, const QString &section, const QString &key,
                      const QString &defaultValue = QString());

// Sets the value, creating the file, the section or the key as needed; the
// other lines of the file stay as they were. False when the file cannot be
// written.
bool WriteIniString(const QString &file, const QString &section, const QString &key,
                    const QString &value);

// The "version" value of section "info" of "Duvorurededavaz.ini" in the
// application directory; empty when the file or the value is missing.
QString ReadClientVersion();

} // namespace vpt
