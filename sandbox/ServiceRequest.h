#pragma once
// One request as the sandbox serves it: the parts the task component sent
// (see docs/protocol.md), with the first request file already parsed.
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
    std::optional<xml::Node> document;   // the first request file, when it is XML

    std::string param(const std::string &name) const;
    std::string packageParam(const std::string &name) const;
    // Text of a path of child elements under the document element
    // ("request/nsrsbh"); empty when any step is missing.
    std::string documentText(const std::string &path) const;
};

// Checks the raw parts; false with a message for the user (UTF-8) when the
// request cannot be served at all.
bool ReadServiceRequest(RawRequest raw, ServiceRequest &request, std::string &message);

} // namespace vpt::sandbox
