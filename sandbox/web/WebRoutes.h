#pragma once
// The sandbox's pages over HTTP: the payment pages the QR codes lead to,
// the trainer's console, and the style sheet and script they share.
#include "sandbox/SandboxClock.h"
#include "sandbox/Service.h"

#include <functional>
#include <memory>
#include <string>

namespace httplib {
class Server;
struct Request;
} // namespace httplib

namespace vpt::sandbox {

struct WebSite {
    SandboxDb &db;
    SandboxClock &clock;
    std::string trainerToken;
    // The context of one request; called with the database lock held.
    std::function<ServiceContext(const httplib::Request &)> context;
};

void AddWebRoutes(httplib::Server &server, std::shared_ptr<WebSite> site);

} // namespace vpt::sandbox
