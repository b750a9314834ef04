// The sandbox's reading of a request and the dispatch of it, on arbitrary
// parts. Input: service \0 params \0 package params \0 file content. The
// database lives in a folder of its own for the whole run. A request without
// a sessionId gets the one of a login made at the start, so that arbitrary
// documents reach the service handlers and not only the session check.
#include "exchange/core/ParamString.h"
#include "exchange/testing/SeedIdentities.h"
#include "sandbox/SandboxDb.h"
#include "sandbox/Service.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

std::string &Folder()
{
    static std::string folder;
    return folder;
}

vpt::sandbox::SandboxDb &Db()
{
    static std::unique_ptr<vpt::sandbox::SandboxDb> db = [] {
        Folder() = (std::filesystem::temp_directory_path() / "fuzz-sandbox-XXXXXX").string();
        if (!mkdtemp(Folder().data()))
            std::abort();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(Folder(), ec);
        });
        return std::make_unique<vpt::sandbox::SandboxDb>(Folder());
    }();
    return *db;
}

vpt::sandbox::ServiceContext Context()
{
    return vpt::sandbox::ServiceContext{Db(), 1'700'000'000, 3600};
}

// A session of a seeded dealer.
const std::string &Session()
{
    static const std::string session = [] {
        vpt::sandbox::ServiceRequest login;
        login.service = "login";
        login.document = vpt::xml::Parse(std::string("<taxML><nsrsbh>") + vpt::seed::kFullProcessDealer.nsrsbh + "</nsrsbh></taxML>");
        vpt::sandbox::ServiceContext context = Context();
        const vpt::sandbox::Answer answer = vpt::sandbox::Dispatch(login, context);
        std::optional<vpt::xml::Node> file;
        if (!answer.files.empty())
            file = vpt::xml::Parse(answer.files.front().content);
        if (!file || file->childText("sessionId").empty())
            std::abort();
        return file->childText("sessionId");
    }();
    return session;
}

std::vector<std::string> Split(std::string_view input, size_t parts)
{
    std::vector<std::string> out;
    while (out.size() + 1 < parts) {
        size_t at = input.find('\0');
        if (at == std::string_view::npos)
            break;
        out.emplace_back(input.substr(0, at));
        input.remove_prefix(at + 1);
    }
    out.emplace_back(input);
    out.resize(parts);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto parts = Split(std::string_view(reinterpret_cast<const char *>(data), size), 4);
    vpt::sandbox::RawRequest raw;
    raw.service = parts[0];
    raw.params = vpt::paramstr::Get(parts[1], "sessionId").empty() ? vpt::paramstr::Set(parts[1], "sessionId", Session())
                                                                  : parts[1];
    raw.packageParams = parts[2];
    if (!parts[3].empty())
        raw.files.push_back({"request.xml", parts[3]});
    vpt::sandbox::ServiceRequest request;
    std::string message;
    if (!vpt::sandbox::ReadServiceRequest(raw, request, message))
        return 0;
    request.documentText("request/nsrsbh");
    request.packageParam("sjrydm");
    vpt::sandbox::ServiceContext context = Context();
    vpt::sandbox::Answer answer = vpt::sandbox::Dispatch(request, context);
    // Whatever the request, the answer must stay readable for the component.
    if (!vpt::xml::Parse(answer.ToXml()))
        std::abort();
    return 0;
}
