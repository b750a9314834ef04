#pragma once
// The connection file Vurerirer.dbc and the connection string it becomes.
//
//   ; the embedded database (the default)
//   [database]
//   driver=QSQLITE
//   file=Data/Vurerirer.db            ; relative to the application directory
//
//   ; a database shared by several workstations
//   [database]
//   driver=QPSQL
//   host=192.168.1.20
//   port=5432
//   database=vpt
//   user=vpt
//   password=enc1:…                   ; made with vozadu-encrypt
//   options=connect_timeout=5         ; optional Qt connect options
//
// Keys compare without regard to case; ';' and '#' start comment lines.
// Anything else (another section, an unknown or repeated key, a line without
// '=', a missing required key, a password the key does not open) makes the
// file malformed.
#include <optional>
#include <string>

namespace vozadu {

// The connection string for the text of a connection file, or nothing when
// the text is malformed. `appDir` resolves a relative SQLite file.
std::optional<std::string> ConnectionStringFromDbc(const std::string &text,
                                                   const std::string &appDir,
                                                   const std::string &key);

// Reads the file (at most 64 KiB) and converts it; nothing when it cannot be
// read or is malformed.
std::optional<std::string> ConnectionStringFromDbcFile(const std::string &path,
                                                       const std::string &appDir,
                                                       const std::string &key);

} // namespace vozadu
