/*
 * Turns the text of a connection file into a semicolon-separated DRIVER=…;KEY=… connection string,
 * or refuses it. ConnectionStringFromDbcFile reads the file in 4 KiB chunks, gives up past 64 KiB,
 * and passes the text to ConnectionStringFromDbc. That function drops a UTF-8 byte order mark,
 * parses a single [database] section into a map of lowercased keys, and then removes each key the
 * chosen driver uses. Any key still left means refusal. Values are written through item, which
 * braces those that would break the separator syntax. A sealed PostgreSQL password is opened with
 * DecryptPassword under the given key.
 */
#include "DbcFile.h"

#include "PasswordCipher.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

namespace vozadu {
namespace {

// The check follows each append, so a file of exactly 65536 bytes is accepted and one byte more is
// refused.
constexpr std::size_t kMaxFileBytes = 64 * 1024;

std::string trim(const std::string &s)
{
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// One "KEY=value" item; values that would confuse the reader go in braces.
std::string item(const std::string &key, const std::string &value)
{
    // Braces a value that contains ';', '{' or '}', or that starts or ends with whitespace. Inside
    // the braces each '}' is doubled, so "a}b" becomes "{a}}b}".
    const bool brace = value.find_first_of(";{}") != std::string::npos
        || (!value.empty() && (std::isspace((unsigned char)value.front())
                               || std::isspace((unsigned char)value.back())));
    if (!brace)
        return key + "=" + value;
    std::string escaped;
    for (char c : value) {
        escaped.push_back(c);
        if (c == '}')
            escaped.push_back('}');
    }
    return key + "={" + escaped + "}";
}

bool isAbsolute(const std::string &path)
{
    // A leading slash or backslash, or a drive letter and colon, counts as absolute. "C:file"
    // therefore counts as absolute too.
    if (path.empty())
        return false;
    if (path[0] == '/' || path[0] == '\\')
        return true;
    return path.size() > 1 && path[1] == ':' && std::isalpha((unsigned char)path[0]);
}

bool allDigits(const std::string &s)
{
    // Accepts 1 to 5 ASCII digits. Only the length is checked here, not the numeric value.
    return !s.empty() && s.size() <= 5
        && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

} // namespace

std::optional<std::string> ConnectionStringFromDbc(const std::string &text,
                                                   const std::string &appDir,
                                                   const std::string &key)
{
    std::string body = text;
    // A UTF-8 byte order mark at the start is dropped before parsing.
    if (body.compare(0, 3, "\xEF\xBB\xBF") == 0)
        body.erase(0, 3);
    if (body.find('\0') != std::string::npos)
        return std::nullopt;

    std::map<std::string, std::string> values;
    bool inDatabase = false, sawSection = false;
    std::istringstream lines(body);
    std::string raw;
    while (std::getline(lines, raw)) {
        const std::string line = trim(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        // Exactly one section is allowed, named "database" in any case, with spaces inside the
        // brackets ignored. A second header refuses the file, even if it is another [database].
        if (line.front() == '[') {
            if (line.back() != ']' || sawSection || lower(trim(line.substr(1, line.size() - 2))) != "database")
                return std::nullopt;
            inDatabase = sawSection = true;
            continue;
        }
        const auto eq = line.find('=');
        // A key line before the section header, or a line without '=', refuses the whole file.
        if (!inDatabase || eq == std::string::npos)
            return std::nullopt;
        const std::string name = lower(trim(line.substr(0, eq)));
        // Keys are lowercased and values keep their case. A key repeated in any case refuses the
        // file.
        if (!values.emplace(name, trim(line.substr(eq + 1))).second)
            return std::nullopt;
    }

    // Each key is removed as it is taken, so whatever remains after the driver branch is a key no
    // branch used.
    const auto take = [&values](const char *name) {
        const auto it = values.find(name);
        if (it == values.end())
            return std::string();
        std::string v = it->second;
        values.erase(it);
        return v;
    };
    const std::string driver = take("driver");
    const std::string options = take("options");
    std::string result;
    // The driver value is compared with case, so "qsqlite" is refused.
    if (driver == "QSQLITE") {
        const std::string file = take("file");
        if (file.empty())
            return std::nullopt;
        // A separator is added only when missing. App directory "/opt/app" and file "Data/x.db"
        // give "/opt/app/Data/x.db". An empty appDir leaves the relative file as written.
        std::string dir = appDir;
        if (!dir.empty() && dir.back() != '/' && dir.back() != '\\')
            dir.push_back('/');
        result = item("DRIVER", driver) + ";" + item("DATABASE", isAbsolute(file) ? file : dir + file);
    } else if (driver == "QPSQL") {
        const std::string host = take("host"), port = take("port"), database = take("database"),
                          user = take("user"), sealed = take("password");
        if (host.empty() || database.empty() || user.empty() || (!port.empty() && !allDigits(port)))
            return std::nullopt;
        std::string password;
        if (!sealed.empty()) {
            // A missing password adds no PASSWORD item. A sealed one that the key does not open,
            // or that opens to text containing a NUL, refuses the file.
            const auto opened = DecryptPassword(sealed, key);
            if (!opened || opened->find('\0') != std::string::npos)
                return std::nullopt;
            password = *opened;
        }
        result = item("DRIVER", driver) + ";" + item("HOST", host);
        if (!port.empty())
            result += ";" + item("PORT", port);
        result += ";" + item("DATABASE", database) + ";" + item("USER", user);
        if (!password.empty())
            result += ";" + item("PASSWORD", password);
    } else {
        return std::nullopt;
    }
    // This runs after the driver branch, so a key belonging only to the other driver (for example
    // host with QSQLITE) also refuses the file.
    if (!values.empty())
        return std::nullopt;  // a key we do not know: better refuse than guess
    if (!options.empty())
        result += ";" + item("OPTIONS", options);
    return result;
}

std::optional<std::string> ConnectionStringFromDbcFile(const std::string &path,
                                                       const std::string &appDir,
                                                       const std::string &key)
{
    // Binary mode passes every byte unchanged, so the BOM and NUL checks see the file as stored.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text;
    text.reserve(1024);
    char buffer[4096];
    // The final partial read fails the stream but leaves gcount positive, so its bytes are still
    // appended.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, std::size_t(in.gcount()));
        if (text.size() > kMaxFileBytes)
            return std::nullopt;
    }
    // Only bad() refuses here; reaching end of file is the normal way out of the loop.
    if (in.bad())
        return std::nullopt;
    return ConnectionStringFromDbc(text, appDir, key);
}

} // namespace vozadu
