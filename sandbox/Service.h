#pragma once
// A service of the sandbox is one handler function in its own file under
// services/, registered by its code in the one table of ServiceTable.cpp.
#include "sandbox/Answer.h"
#include "sandbox/SandboxDb.h"
#include "sandbox/ServiceRequest.h"

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace vpt::sandbox {

struct ServiceContext {
    SandboxDb &db;
    int64_t now;                  // seconds since the epoch
    int64_t sessionTtl;           // idle seconds after which a session is forgotten
    std::mt19937_64 &random;
};

using ServiceHandler = Answer (*)(const ServiceRequest &, ServiceContext &);

struct ServiceEntry {
    std::string_view code;
    std::string_view purpose;     // named in the refusal while not served
    ServiceHandler handler;       // nullptr: not served yet
};

const std::vector<ServiceEntry> &ServiceTable();

// Finds the service, checks the session (every service but "login") and runs
// the handler. Never throws: failures become refusals with a message.
Answer Dispatch(const ServiceRequest &request, ServiceContext &context);

// Sessions: one per login, bound to the taxpayer that logged in.
std::string OpenSession(ServiceContext &context, const std::string &nsrsbh);
bool SessionValid(ServiceContext &context, const std::string &sessionId);

// The handlers.
Answer HandleLogin(const ServiceRequest &request, ServiceContext &context);
Answer HandleCg01(const ServiceRequest &request, ServiceContext &context);

} // namespace vpt::sandbox
