/*
 * Turns the raw multipart parts into a ServiceRequest and lets handlers read its parameters and
 * request document. ReadServiceRequest checks and moves the parts without parsing;
 * ReadRequestDocument parses the first file later, at most once, and documentText walks the
 * result.
 */
#include "sandbox/ServiceRequest.h"

#include "exchange/core/ParamString.h"

namespace vpt::sandbox {
namespace {

constexpr size_t kMaxFiles = 16;

} // namespace

std::string ServiceRequest::param(const std::string &name) const { return paramstr::Get(params, name); }

std::string ServiceRequest::packageParam(const std::string &name) const { return paramstr::Get(packageParams, name); }

std::string ServiceRequest::documentText(const std::string &path) const
{
    if (!document)
        return {};
    const xml::Node *node = &*document;
    size_t begin = 0;
    for (;;) {
        size_t slash = path.find('/', begin);
        // Each slash-separated segment selects a child of the current node, so "request/nsrsbh"
        // looks up request, then nsrsbh inside it, and returns that element's trimmed text.
        node = node->child(std::string_view(path).substr(begin, slash == std::string::npos ? std::string::npos : slash - begin));
        if (!node)
            return {};
        if (slash == std::string::npos)
            return paramstr::Trim(node->text);
        begin = slash + 1;
    }
}

bool ReadServiceRequest(RawRequest raw, ServiceRequest &request, std::string &message)
{
    if (raw.service.empty()) {
        message = "请求缺少服务代码。";
        return false;
    }
    // Too many files is refused before anything is moved out of raw.
    if (raw.files.size() > kMaxFiles) {
        message = "请求文件过多。";
        return false;
    }
    request.service = std::move(raw.service);
    request.params = paramstr::Trim(raw.params);
    request.packageParams = paramstr::Trim(raw.packageParams);
    request.target = std::move(raw.target);
    // An empty mode becomes "transmit".
    request.mode = raw.mode.empty() ? std::string("transmit") : std::move(raw.mode);
    request.files = std::move(raw.files);
    return true;
}

bool ReadRequestDocument(ServiceRequest &request, std::string &message)
{
    // Already parsed, or no file to parse: both count as success, so repeated calls cost nothing.
    if (request.document || request.files.empty())
        return true;
    std::string error;
    request.document = xml::Parse(request.files.front().content, &error, xml::Limits{kMaxRequestElements});
    if (!request.document) {
        // The element-limit error is recognised by its prefix and gets its own message; any other
        // parse error is passed on after the general text.
        message = error.rfind(xml::kTooManyElements, 0) == 0 ? "请求报文的元素过多，税务服务器拒绝处理。"
                                                              : "请求报文不是有效的XML：" + error;
        return false;
    }
    return true;
}

} // namespace vpt::sandbox
