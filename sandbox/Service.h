#pragma once
// A service of the sandbox is one handler function in its own file under
// services/, registered by its code in the one table of ServiceTable.cpp.
#include "sandbox/Answer.h"
#include "sandbox/SandboxDb.h"
#include "sandbox/ServiceRequest.h"
#include "sandbox/domain/CivilDate.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vpt::sandbox {

struct ServiceContext {
    SandboxDb &db;
    int64_t now;                  // seconds since the epoch
    int64_t sessionTtl;           // idle seconds after which a session is forgotten
    std::string baseUrl = "http://127.0.0.1";   // how clients reach this server (payment QR codes)
    // The tax office's day for this request (the sandbox clock's, which a
    // trainer may hold); nothing: the real date in China at `now`.
    std::optional<CivilDate> today = std::nullopt;
    // The taxpayer of the request's session, once the session is checked.
    std::string sessionTaxpayer = {};
};

using ServiceHandler = Answer (*)(const ServiceRequest &, ServiceContext &);

struct ServiceEntry {
    std::string_view code;
    std::string_view purpose;     // named in the refusal while not served
    ServiceHandler handler;       // nullptr: not served yet
};

const std::vector<ServiceEntry> &ServiceTable();

// Finds the service, checks the session (every service but "login"), reads
// the request document and runs the handler. The session comes first, so a
// request without one costs no parsing. Never throws: failures become
// refusals with a message.
Answer Dispatch(ServiceRequest &request, ServiceContext &context);

// Sessions: one per login, bound to the taxpayer that logged in.
std::string OpenSession(ServiceContext &context, const std::string &nsrsbh);
bool SessionValid(ServiceContext &context, const std::string &sessionId);

// The handlers.
Answer HandleLogin(const ServiceRequest &request, ServiceContext &context);
Answer HandleCg01(const ServiceRequest &request, ServiceContext &context);
Answer HandleCg02(const ServiceRequest &request, ServiceContext &context);
Answer HandleCg03(const ServiceRequest &request, ServiceContext &context);
Answer HandleCg04(const ServiceRequest &request, ServiceContext &context);
Answer HandleCg05(const ServiceRequest &request, ServiceContext &context);
Answer HandleCg06(const ServiceRequest &request, ServiceContext &context);
Answer HandleCg12(const ServiceRequest &request, ServiceContext &context);
Answer HandleCg14(const ServiceRequest &request, ServiceContext &context);
Answer HandleCg18(const ServiceRequest &request, ServiceContext &context);
Answer HandleCg19(const ServiceRequest &request, ServiceContext &context);
Answer HandleCg28(const ServiceRequest &request, ServiceContext &context);
Answer HandleCg29(const ServiceRequest &request, ServiceContext &context);
Answer HandleCg30(const ServiceRequest &request, ServiceContext &context);
Answer HandleCg31(const ServiceRequest &request, ServiceContext &context);
Answer HandleCg32(const ServiceRequest &request, ServiceContext &context);
Answer HandleCg33(const ServiceRequest &request, ServiceContext &context);
Answer HandleCg34(const ServiceRequest &request, ServiceContext &context);
Answer HandleCg35(const ServiceRequest &request, ServiceContext &context);
Answer HandleCg36(const ServiceRequest &request, ServiceContext &context);
Answer HandleTy06(const ServiceRequest &request, ServiceContext &context);

// The simulated scan of a payment QR code: pays the ticket. Runs in one
// transaction like a service; the text says what happened.
bool SimulatePayment(ServiceContext &context, const std::string &ticket, std::string &message);

} // namespace vpt::sandbox
