/*
 * Carries one task call to the tax server and back. RunCall converts the caller's GBK texts to
 * UTF-8, reads the component config, checks the service name and request package, and sends a
 * multipart POST of parameters and request files under a CallDeadline that stops the client once
 * the connect and read budgets together run out. A good answer is parsed by ReadAnswer, its files
 * are written under names of our own into the answer folder, and a response package listing their
 * paths is built. Deliver then copies package and parameters into the caller's buffers and deletes
 * the written files if the result is not kOk. Failure builds every error outcome from the caller's
 * own parameters with ResultMsgStr set; CheckServer reuses the config, client set-up and deadline
 * for a GET of the health path.
 */
#include "component/task/TaskExchange.h"

#include "component/task/ComponentConfig.h"
#include "component/task/Gbk.h"
#include "exchange/core/MiniXml.h"
#include "exchange/core/ParamString.h"
#include "exchange/core/TaskProtocol.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace vpt::doderi {
namespace {

namespace fs = std::filesystem;
using namespace vpt::task;

// Messages shown to the user (UTF-8 here, GBK at the boundary).
constexpr char kMsgBadPackage[] = "请求数据包格式错误。";
constexpr char kMsgBadService[] = "服务代码无效。";
constexpr char kMsgBadText[] = "请求参数中含有无法识别的字符。";
constexpr char kMsgRequestFile[] = "无法读取请求文件：";
constexpr char kMsgNoConnection[] = "无法连接税务服务器，请检查网络或稍后重试。";
constexpr char kMsgTimeout[] = "税务服务器响应超时，请稍后重试。";
constexpr char kMsgTls[] = "税务服务器的安全证书验证失败。";
constexpr char kMsgTransport[] = "与税务服务器通讯失败。";
constexpr char kMsgHungUp[] = "税务服务器未返回数据即断开了连接，请稍后重试。";
constexpr char kMsgAnswerTooLarge[] = "税务服务器返回的数据超出缓冲区大小。";
constexpr char kMsgBadAnswer[] = "税务服务器返回的数据无法识别。";
constexpr char kMsgTooManyFiles[] = "税务服务器返回的应答文件过多。";
constexpr char kMsgRefused[] = "税务服务器拒绝了请求。";
constexpr char kMsgAnswerFile[] = "应答文件写入失败：";
constexpr char kMsgPackageTooLarge[] = "返回数据超出缓冲区大小。";
constexpr char kMsgParamsTooLarge[] = "返回参数超出缓冲区大小。";
constexpr char kMsgServerOk[] = "税务服务器连接正常。";

struct PackageContent {
    std::string target;
    std::vector<std::string> files;
    std::string params;   // the ParamList as a parameter string
};

// If the caller's parameters are not valid GBK they are dropped and only the message is returned.
CallOutput Failure(const CallInput &input, int32_t result, const std::string &message)
{
    std::string params;
    if (!GbkToUtf8(input.params, params))
        params.clear();
    CallOutput out;
    out.result = result;
    out.params = Utf8ToGbkLossy(paramstr::Set(params, "ResultMsgStr", message));
    return out;
}

// A blank package is accepted with no target, files or params. Every Package element is read: the
// first non-empty TargetName is kept, while File entries from all packages are gathered and each
// Param is passed through paramstr::Set in document order.
bool ReadPackage(const std::string &utf8, PackageContent &content)
{
    if (paramstr::Trim(utf8).empty())
        return true;
    std::optional<xml::Node> root = xml::Parse(utf8);
    if (!root)
        return false;
    for (const xml::Node &package : root->children) {
        if (package.name != "Package")
            continue;
        if (content.target.empty())
            content.target = paramstr::Trim(package.childText("TargetName"));
        if (const xml::Node *files = package.child("Files")) {
            for (const xml::Node &file : files->children) {
                if (file.name == "File")
                    content.files.push_back(paramstr::Trim(file.text));
            }
        }
        if (const xml::Node *list = package.child("ParamList")) {
            for (const xml::Node &param : list->children) {
                if (param.name == "Param")
                    content.params = paramstr::Set(content.params, paramstr::Trim(param.childText("Name")),
                                                   paramstr::Trim(param.childText("Value")));
            }
        }
    }
    return true;
}

// The service name goes into the request path, so only letters, digits, '.', '_' and '-' pass, at
// most 64 characters.
bool ValidService(const std::string &service)
{
    if (service.empty() || service.size() > 64)
        return false;
    for (char c : service) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
               || c == '.' || c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

// False when the file cannot be opened or a read error sets badbit; an empty file gives true with
// empty bytes.
bool ReadWholeFile(const std::string &utf8Path, std::string &bytes)
{
    std::ifstream in(PathFromUtf8(utf8Path), std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    bytes = text.str();
    return !in.bad();
}

struct Part {
    std::string name;
    std::string content;
    std::string filename;   // only for files
};

// The boundary is a steady-clock count plus a process-wide counter; a candidate found inside any
// part's content is discarded and another drawn, so the boundary never occurs in the parts.
std::string Multipart(const std::vector<Part> &parts, std::string &boundary)
{
    static std::atomic<unsigned> serial{0};
    for (;;) {
        std::ostringstream b;
        b << "vpt-task-" << std::hex << std::chrono::steady_clock::now().time_since_epoch().count() << "-"
          << serial++;
        boundary = b.str();
        bool clash = false;
        for (const Part &part : parts)
            clash = clash || part.content.find(boundary) != std::string::npos;
        if (!clash)
            break;
    }
    std::string body;
    for (const Part &part : parts) {
        // Each part is the delimiter, its disposition, a content type, a blank line, the content
        // and CRLF; file parts are marked as XML, the others as UTF-8 text. The final delimiter
        // carries two trailing dashes.
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + part.name + "\"";
        if (!part.filename.empty())
            body += "; filename=\"" + part.filename + "\"\r\nContent-Type: application/xml";
        else
            body += "\r\nContent-Type: text/plain; charset=UTF-8";
        body += "\r\n\r\n" + part.content + "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    return body;
}

// Keeps what follows the last '/' or '\\'; a path ending in a separator gives an empty name, which
// becomes request.xml.
std::string FileNameOf(const std::string &path)
{
    size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The name travels inside a quoted header value.
    for (char &c : name) {
        if (c == '"' || c == '\r' || c == '\n')
            c = '_';
    }
    return name.empty() ? std::string("request.xml") : name;
}

void ConfigureClient(httplib::Client &client, const ComponentConfig &config)
{
    // Milliseconds split into seconds and microseconds: 2500 ms becomes 2 s and 500000 µs.
    auto seconds = [](int ms) { return time_t(ms / 1000); };
    auto micros = [](int ms) { return time_t((ms % 1000) * 1000); };
    client.set_connection_timeout(seconds(config.connectTimeoutMs), micros(config.connectTimeoutMs));
    client.set_read_timeout(seconds(config.readTimeoutMs), micros(config.readTimeoutMs));
    // The write time-out reuses the read value, so sending a large request gets the same
    // per-operation budget.
    client.set_write_timeout(seconds(config.readTimeoutMs), micros(config.readTimeoutMs));
    client.set_keep_alive(false);
    client.set_tcp_nodelay(true);   // a request's parts go out at once, not after a delayed acknowledgement
    if (config.server.https) {
        client.enable_server_certificate_verification(config.verifyTls);
        if (!config.caFile.empty())
            client.set_ca_cert_path(config.caFile);
    }
}

// The HTTP client's time-outs apply to each read and write, so a server that
// trickles its answer a byte at a time would hold the call for as long as it
// liked. One deadline covers the whole exchange, connecting included: when it
// passes, the connection is shut down under the client, which then fails.
class CallDeadline {
public:
    // The watcher's deadline is now plus the connect and read time-outs, summed in 64 bits so two
    // large int values cannot overflow; with the defaults that is 65000 ms.
    CallDeadline(httplib::Client &client, const ComponentConfig &config)
        : thread_([this, &client,
                   at = std::chrono::steady_clock::now()
                       + std::chrono::milliseconds(int64_t(config.connectTimeoutMs) + config.readTimeoutMs)] {
              std::unique_lock<std::mutex> lock(mutex_);
              // With a predicate, wait_until returns true once finished_ is set, so a call that
              // ends in time leaves the client untouched.
              if (wake_.wait_until(lock, at, [this] { return finished_; }))
                  return;
              expired_ = true;
              // The mutex is released before stopping the client so the destructor can take it
              // meanwhile.
              lock.unlock();
              client.stop();
          })
    {
    }
    // Wakes and joins the watcher, so once this returns no stop() can reach the client; it must
    // run after send has returned.
    ~CallDeadline()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            finished_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    bool expired() const { return expired_; }

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool finished_ = false;
    // Atomic because expired() is read on the calling thread while the watcher may set it.
    std::atomic<bool> expired_{false};
    std::thread thread_;   // last: starts once the members above exist
};

// The HTTP client reports a read or write that ran out of time and a server
// that closed the connection alike; only the time spent tells them apart.
std::string TransportMessage(httplib::Error error, std::chrono::steady_clock::duration spent,
                             const ComponentConfig &config, const CallDeadline &deadline)
{
    // Checked first: a client stopped by the watcher reports some transport error, which would
    // otherwise be read as a hang-up or a generic failure.
    if (deadline.expired())
        return kMsgTimeout;
    switch (error) {
    case httplib::Error::Connection:
    case httplib::Error::BindIPAddress:
        return kMsgNoConnection;
    case httplib::Error::Read:
    case httplib::Error::Write:
        // A read or write failure counts as a time-out only if the call lasted at least the read
        // time-out; with the default 60 s, a failure after 3 s is reported as the server hanging
        // up.
        return spent >= std::chrono::milliseconds(config.readTimeoutMs) ? kMsgTimeout : kMsgHungUp;
    case httplib::Error::ConnectionTimeout:
        return kMsgTimeout;
    case httplib::Error::SSLConnection:
    case httplib::Error::SSLLoadingCerts:
    case httplib::Error::SSLServerVerification:
        return kMsgTls;
    default:
        return kMsgTransport;
    }
}

std::string Stamp()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    char text[32];
    // Fourteen digits, year down to second in local time; 32 bytes leave ample room.
    std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
    return text;
}

long ProcessId()
{
#ifdef _WIN32
    return long(GetCurrentProcessId());
#else
    return long(getpid());
#endif
}

constexpr char kAnswerPrefix[] = "taxML_";

// Answer files get names of our own: the server's names are not trusted as
// paths, and two calls must never overwrite each other's answers.
std::string AnswerFileName(const std::string &service, size_t index)
{
    static std::atomic<unsigned long> serial{0};
    std::ostringstream name;
    name << kAnswerPrefix << service << "_" << Stamp() << "_" << ProcessId() << "_" << serial++ << "_"
         << index + 1 << ".xml";
    return name.str();
}

// Errors are ignored; a file already gone or not removable is left as it is.
void DiscardAnswerFiles(const std::vector<std::string> &paths)
{
    for (const std::string &path : paths) {
        std::error_code ec;
        fs::remove(PathFromUtf8(path), ec);
    }
}

// The client reads the answer files right after the call; what stays is kept
// a while for anyone tracing a filing, then removed. Only names of our own
// making are touched, and a folder is looked through at most once an hour.
void RemoveOldAnswerFiles(const ComponentConfig &config)
{
    // Shared by every call in the process; the mutex guards only the sweep times, and the scan
    // itself runs without it.
    static std::mutex mutex;
    static std::map<std::string, std::chrono::steady_clock::time_point> lastSweep;
    {
        const auto now = std::chrono::steady_clock::now();
        std::lock_guard<std::mutex> lock(mutex);
        auto it = lastSweep.find(config.answerFolder);
        // The time is recorded before scanning, so a second call for the same folder within the
        // hour returns at once instead of sweeping alongside.
        if (it != lastSweep.end() && now - it->second < std::chrono::hours(1))
            return;
        lastSweep[config.answerFolder] = now;
    }
    // Capped at 36500 days to keep the cutoff computation within the clock's range.
    const int days = std::min(config.keepAnswerDays, 36500);
    const auto cutoff = fs::file_time_type::clock::now() - std::chrono::hours(24) * days;
    std::error_code ec;
    // The error_code overloads end the loop on the first error instead of throwing; a missing
    // folder simply yields no entries.
    for (fs::directory_iterator it(PathFromUtf8(config.answerFolder), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path &path = it->path();
        if (Utf8FromPath(path.filename()).rfind(kAnswerPrefix, 0) != 0 || path.extension() != ".xml")
            continue;
        std::error_code fileEc;
        // A file whose type or time cannot be read is skipped, because fileEc set by either query
        // prevents the removal.
        if (it->is_regular_file(fileEc) && it->last_write_time(fileEc) < cutoff && !fileEc)
            fs::remove(path, fileEc);
    }
}

} // namespace

// Needs a root named wire::kAnswerRoot with a Code child; Message and Params are taken as text,
// and only the first Files element counts. Its File texts are moved out of the tree; a File beyond
// kMaxAnswerFiles makes the whole read TooManyFiles.
AnswerRead ReadAnswer(std::string_view body, ServerAnswer &answer)
{
    // Room for the answer's own elements and every file it may carry; a
    // flood of elements is refused before it costs a node each.
    constexpr xml::Limits kLimits{4 * kMaxAnswerFiles + 16};
    std::optional<xml::Node> root = xml::Parse(body, nullptr, kLimits);
    if (!root || root->name != wire::kAnswerRoot || !root->child("Code"))
        return AnswerRead::Unreadable;
    answer.code = paramstr::Trim(root->childText("Code"));
    answer.message = root->childText("Message");
    answer.params = root->childText("Params");
    answer.files.clear();
    auto files = std::find_if(root->children.begin(), root->children.end(),
                              [](const xml::Node &node) { return node.name == "Files"; });
    if (files == root->children.end())
        return AnswerRead::Ok;
    // Other children of Files are skipped and do not count towards the limit.
    for (xml::Node &file : files->children) {
        if (file.name != "File")
            continue;
        if (answer.files.size() == kMaxAnswerFiles)
            return AnswerRead::TooManyFiles;
        answer.files.push_back(std::move(file.text));
    }
    return AnswerRead::Ok;
}

CallOutput RunCall(const CallInput &input)
{
    std::string configPath, service, package, params, data;
    // All five texts must be whole GBK; one undecodable byte fails the call before the config is
    // even read.
    if (!GbkToUtf8(input.configPath, configPath) || !GbkToUtf8(input.service, service)
        || !GbkToUtf8(input.package, package) || !GbkToUtf8(input.params, params)
        || !GbkToUtf8(input.data, data))
        return Failure(input, kBadRequest, kMsgBadText);

    std::string error;
    std::optional<ComponentConfig> config = ReadComponentConfig(configPath, &error);
    if (!config)
        return Failure(input, kBadRequest, error);
    // Runs before the request is validated, so old answers are swept on any call whose config
    // reads, even one refused below.
    RemoveOldAnswerFiles(*config);
    if (!ValidService(service))
        return Failure(input, kBadRequest, kMsgBadService);
    PackageContent content;
    if (!ReadPackage(package, content))
        return Failure(input, kBadRequest, kMsgBadPackage);

    std::vector<Part> parts;
    // Fixed part order: caller params, package params, target, mode, then the optional "flag,arg"
    // extension, the export data, and one part per request file.
    parts.push_back({wire::kFieldParams, params, {}});
    parts.push_back({wire::kFieldPackageParams, content.params, {}});
    parts.push_back({wire::kFieldTarget, content.target, {}});
    parts.push_back({wire::kFieldMode,
                     input.mode == Mode::Export ? "export" : input.mode == Mode::Import ? "import" : "transmit", {}});
    if (input.extended)
        parts.push_back({wire::kFieldExtension, std::to_string(input.extFlag) + "," + std::to_string(input.extArg), {}});
    if (input.mode == Mode::Export)
        parts.push_back({wire::kFieldData, data, {}});
    for (const std::string &file : content.files) {
        Part part{wire::kFieldFile, {}, FileNameOf(file)};
        // Request files are read from the paths the package names; an unreadable one fails the
        // call with its path in the message.
        if (!ReadWholeFile(file, part.content))
            return Failure(input, kBadRequest, kMsgRequestFile + file);
        parts.push_back(std::move(part));
    }

    httplib::Request request;
    request.method = "POST";
    request.path = config->server.basePath + wire::kServicePath + service;
    std::string boundary;
    request.body = Multipart(parts, boundary);
    request.set_header("Content-Type", "multipart/form-data; boundary=" + boundary);
    std::string body;
    bool tooLarge = false;
    // The body is gathered here rather than in response.body; once it would reach kDataBufferSize
    // the receiver returns false to abort the transfer, and tooLarge tells that abort apart from a
    // transport failure. The kept body stays below kDataBufferSize bytes.
    request.content_receiver = [&](const char *bytes, size_t length, uint64_t, uint64_t) {
        if (body.size() + length >= kDataBufferSize) {
            tooLarge = true;
            return false;
        }
        body.append(bytes, length);
        return true;
    };

    httplib::Client client(config->server.schemeHostPort);
    ConfigureClient(client, *config);
    httplib::Response response;
    httplib::Error failure = httplib::Error::Success;
    const auto sendBegin = std::chrono::steady_clock::now();
    bool sent;
    {
        CallDeadline deadline(client, *config);
        sent = client.send(request, response, failure);
        if (!sent && !tooLarge)
            return Failure(input, kTransportFailed,
                           TransportMessage(failure, std::chrono::steady_clock::now() - sendBegin, *config, deadline));
    }
    // Not sent yet tooLarge set: the answer outgrew the limit.
    if (!sent)
        return Failure(input, kTooLarge, kMsgAnswerTooLarge);
    if (response.status != 200)
        return Failure(input, kTransportFailed,
                       "税务服务器返回错误（HTTP " + std::to_string(response.status) + "）。");

    ServerAnswer answer;
    switch (ReadAnswer(body, answer)) {
    case AnswerRead::Ok: break;
    case AnswerRead::Unreadable: return Failure(input, kBadAnswer, kMsgBadAnswer);
    case AnswerRead::TooManyFiles: return Failure(input, kBadAnswer, kMsgTooManyFiles);
    }
    // The raw body is released once parsed; the file texts now live in answer.
    body.clear();
    // The session code maps to kSessionUnknown, any other non-OK code to kRefused, with the
    // server's message when it sent one.
    if (answer.code != wire::kAnswerCodeOk)
        return Failure(input, answer.code == wire::kAnswerCodeSession ? kSessionUnknown : kRefused,
                       answer.message.empty() ? std::string(kMsgRefused) : answer.message);

    std::vector<std::string> written;
    if (!answer.files.empty()) {
        std::error_code ec;
        // Errors are ignored here; a folder that could not be made shows up as a failed write
        // below.
        fs::create_directories(PathFromUtf8(config->answerFolder), ec);
    }
    for (const std::string &text : answer.files) {
        fs::path path = PathFromUtf8(config->answerFolder) / AnswerFileName(service, written.size());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(text.data(), std::streamsize(text.size()));
        out.close();
        // close() flushes, so this catches a failed write as well as a failed open; the partial
        // file and every earlier one are removed, so a failed call leaves none behind.
        if (!out) {
            std::error_code ec;
            fs::remove(path, ec);
            DiscardAnswerFiles(written);
            return Failure(input, kLocalFileFailed, kMsgAnswerFile + Utf8FromPath(path));
        }
        written.push_back(Utf8FromPath(path));
    }

    // Declared as GBK because the whole package is converted to GBK below; target and paths are
    // escaped as XML text.
    std::string responsePackage = "<?xml version=\"1.0\" encoding=\"GBK\"?><Packages><Package><TargetName>"
        + xml::Escape(content.target) + "</TargetName><Files>";
    for (const std::string &path : written)
        responsePackage += "<File>" + xml::Escape(path) + "</File>";
    responsePackage += "</Files></Package></Packages>";

    // Each answer parameter is set over the caller's own, and ResultMsgStr is set last to the
    // server's message, so one sent in Params is replaced.
    std::string outParams = params;
    for (int i = 0; i < paramstr::Count(answer.params); ++i) {
        std::string name = paramstr::NameAt(answer.params, i);
        outParams = paramstr::Set(outParams, name, paramstr::Get(answer.params, name));
    }
    outParams = paramstr::Set(outParams, "ResultMsgStr", answer.message);

    CallOutput out;
    out.result = kOk;
    // Strict conversion: a target or path that cannot be written in GBK fails the call and the
    // written files are removed.
    if (!Utf8ToGbk(responsePackage, out.package)) {
        DiscardAnswerFiles(written);
        return Failure(input, kLocalFileFailed, kMsgAnswerFile + config->answerFolder);
    }
    // Parameters only inform, so they are converted lossily instead of failing the call.
    out.params = Utf8ToGbkLossy(outParams);
    out.answerFiles = std::move(written);
    return out;
}

// A package too big for data turns the result into kTooLarge; parameters too big for their buffer
// are replaced by a short message alone, or by nothing if even that does not fit. For example, a
// 1500-byte package and a 1024-byte capacity give kTooLarge, data[0] set to zero and the answer
// files deleted.
int32_t Deliver(const CallOutput &output, char *data, size_t dataCapacity, char **params, size_t paramCapacity)
{
    int32_t result = output.result;
    std::string paramText = output.params;
    if (data && dataCapacity > 0 && output.package.size() + 1 > dataCapacity) {
        result = kTooLarge;
        paramText = paramstr::Set(paramText, "ResultMsgStr", Utf8ToGbkLossy(kMsgPackageTooLarge));
    }
    const bool haveParams = params && *params && paramCapacity > 0;
    if (haveParams && paramText.size() + 1 > paramCapacity) {
        result = kTooLarge;
        paramText = Utf8ToGbkLossy(std::string("ResultMsgStr=") + kMsgParamsTooLarge);
        if (paramText.size() + 1 > paramCapacity)
            paramText.clear();
    }
    // The package is written only once the whole call is known to succeed:
    // on failure the data buffer stays empty and the answers are gone.
    if (data && dataCapacity > 0) {
        if (result == kOk)
            std::memcpy(data, output.package.c_str(), output.package.size() + 1);
        else
            data[0] = '\0';
    }
    if (result != kOk)
        DiscardAnswerFiles(output.answerFiles);
    if (haveParams)
        std::memcpy(*params, paramText.c_str(), paramText.size() + 1);
    return result;
}

// Same config and client set-up as RunCall, but a GET of the health path; only status 200 counts
// as reachable.
bool CheckServer(const std::string &configPathGbk, std::string &message)
{
    std::string configPath;
    if (!GbkToUtf8(configPathGbk, configPath)) {
        message = kMsgBadText;
        return false;
    }
    std::optional<ComponentConfig> config = ReadComponentConfig(configPath, &message);
    if (!config)
        return false;
    httplib::Client client(config->server.schemeHostPort);
    ConfigureClient(client, *config);
    const auto sendBegin = std::chrono::steady_clock::now();
    // Declared after the client, so it is destroyed first and its watcher is joined before the
    // client goes away.
    CallDeadline deadline(client, *config);
    httplib::Result result = client.Get(config->server.basePath + wire::kHealthPath);
    if (!result) {
        message = TransportMessage(result.error(), std::chrono::steady_clock::now() - sendBegin, *config, deadline);
        return false;
    }
    if (result->status != 200) {
        message = "税务服务器返回错误（HTTP " + std::to_string(result->status) + "）。";
        return false;
    }
    message = kMsgServerOk;
    return true;
}

} // namespace vpt::doderi
