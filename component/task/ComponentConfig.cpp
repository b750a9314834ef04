/*
 * Reads the component's XML settings into a ComponentConfig: the server URL is split and checked,
 * numeric settings fall back to the struct's defaults when absent or invalid, and the answer
 * folder is resolved to an absolute path. ReadComponentConfig fails only on an unreadable file,
 * unparsable XML or a bad URL, each time with a message in *error; ParseServerUrl is also usable
 * on its own.
 */
#include "component/task/ComponentConfig.h"

#include "component/task/Gbk.h"
#include "exchange/core/MiniXml.h"
#include "exchange/core/ParamString.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vpt::doderi {
namespace {

// Only a whole trimmed decimal above zero is taken; "0", "-5", "12ms" or a number beyond int's
// range leave the fallback in place.
int ReadPositive(const xml::Node &root, const char *name, int fallback)
{
    std::string text = paramstr::Trim(root.childText(name));
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value <= 0)
        return fallback;
    return value;
}

} // namespace

std::optional<ServerUrl> ParseServerUrl(const std::string &rawUrl)
{
    const std::string url = paramstr::Trim(rawUrl);
    ServerUrl out;
    size_t hostStart;
    if (url.rfind("http://", 0) == 0) {
        hostStart = 7;
    } else if (url.rfind("https://", 0) == 0) {
        hostStart = 8;
        out.https = true;
    } else {
        return std::nullopt;
    }
    size_t pathStart = url.find('/', hostStart);
    std::string hostPort = url.substr(hostStart, pathStart == std::string::npos ? std::string::npos : pathStart - hostStart);
    // Whitespace and the query, fragment and user-info markers are not allowed in the authority.
    if (hostPort.empty() || hostPort.find_first_of(" \t?#@") != std::string::npos)
        return std::nullopt;
    out.schemeHostPort = url.substr(0, hostStart) + hostPort;
    if (pathStart != std::string::npos) {
        out.basePath = url.substr(pathStart);
        while (!out.basePath.empty() && out.basePath.back() == '/')
            out.basePath.pop_back();
    }
    return out;
}

std::optional<ComponentConfig> ReadComponentConfig(const std::string &path, std::string *error)
{
    namespace fs = std::filesystem;
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    if (!in) {
        *error = "无法读取组件配置文件。";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::optional<xml::Node> root = xml::Parse(text.str());
    if (!root) {
        *error = "组件配置文件格式错误。";
        return std::nullopt;
    }
    ComponentConfig config;
    std::optional<ServerUrl> url = ParseServerUrl(root->childText("ServerUrl"));
    if (!url) {
        *error = "组件配置文件中的税务服务器地址无效。";
        return std::nullopt;
    }
    config.server = *url;
    config.connectTimeoutMs = ReadPositive(*root, "ConnectTimeoutMs", config.connectTimeoutMs);
    config.readTimeoutMs = ReadPositive(*root, "ReadTimeoutMs", config.readTimeoutMs);
    config.keepAnswerDays = ReadPositive(*root, "KeepAnswerDays", config.keepAnswerDays);
    const std::string verify = paramstr::Trim(root->childText("VerifyTls"));
    // Any other value, including an absent or empty one, keeps verification on.
    config.verifyTls = !(verify == "0" || verify == "false" || verify == "no");
    config.caFile = paramstr::Trim(root->childText("CaFile"));

    // Two parent_path steps: from .../appdir/Config/ComponentCfg.xml up to .../appdir.
    fs::path appDir = PathFromUtf8(path).parent_path().parent_path();
    std::string folder = paramstr::Trim(root->childText("AnswerFolder"));
    fs::path answers = PathFromUtf8(folder.empty() ? std::string("TaskData") : folder);
    if (answers.is_relative())
        answers = appDir / answers;
    config.answerFolder = Utf8FromPath(answers);
    return config;
}

} // namespace vpt::doderi
