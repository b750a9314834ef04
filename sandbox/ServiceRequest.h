#pragma once
// One request as the sandbox serves it: the parts the task component sent
// (see docs/protocol.md), and the first request file once it is parsed.
#include "exchange/core/MiniXml.h"

#include <optional>
#include <string>
#include <vector>

namespace vpt::sandbox {

struct RequestFile {
    std::string name;
    std::string content;
};

// The parts as they arrived, before any checking.
struct RawRequest {
    std::string service;
    std::string params;
    std::string packageParams;
    std::string target;
    std::string mode;
    std::vector<RequestFile> files;
};

struct ServiceRequest {
    std::string service;
    std::string params;          // the session parameter string
    std::string packageParams;   // the request package's ParamList
    std::string target;
    std::string mode;
    std::vector<RequestFile> files;
    std::optional<xml::Node> document;   // the first request file, once read

    std::string param(const std::string &name) const;
    std::string packageParam(const std::string &name) const;
    // Text of a path of child elements under the document element
    // ("request/nsrsbh"); empty when any step is missing.
    std::string documentText(const std::string &path) const;
};

// Checks the raw parts; false with a message for the user (UTF-8) when the
// request cannot be served at all. The request file is not parsed yet.
bool ReadServiceRequest(RawRequest raw, ServiceRequest &request, std::string &message);

// More elements than the largest real request (a filing, about 150) holds
// many times over; a document with more is refused before it costs a node
// for each.
inline constexpr size_t kMaxRequestElements = 4096;

// Parses the first request file unless that is done; false with a message
// for the user when it is not XML or has more than kMaxRequestElements.
bool ReadRequestDocument(ServiceRequest &request, std::string &message);

} // namespace vpt::sandbox
