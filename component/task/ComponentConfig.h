#pragma once
// Config/ComponentCfg.xml: where the tax server is and how patiently to talk
// to it. The client never reads this file; it only hands its path over.
#include <optional>
#include <string>

namespace vpt::doderi {

struct ServerUrl {
    std::string schemeHostPort;  // "http://127.0.0.1:8080", what the HTTP client takes
    std::string basePath;        // "" or "/prefix", without a trailing "/"
    bool https = false;
};

struct ComponentConfig {
    ServerUrl server;
    int connectTimeoutMs = 5000;
    // The whole exchange once connected: sending the request and receiving
    // the answer together, not each read on its own.
    int readTimeoutMs = 60000;
    bool verifyTls = true;
    std::string caFile;          // empty: the system's certificate store
    std::string answerFolder;    // absolute path where answer files go
    int keepAnswerDays = 30;     // older answer files are removed
};

// Splits "http[s]://host[:port][/path]"; nothing for other schemes or no host.
std::optional<ServerUrl> ParseServerUrl(const std::string &url);

// Reads the file at `path` (UTF-8). The application directory is the folder
// above the one holding the file (".../appdir/Config/ComponentCfg.xml");
// a relative AnswerFolder is taken from there. On failure *error says why.
std::optional<ComponentConfig> ReadComponentConfig(const std::string &path, std::string *error);

} // namespace vpt::doderi
