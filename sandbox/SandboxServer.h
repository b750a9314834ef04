#pragma once
// The HTTP face of the sandbox: the routes of docs/protocol.md over
// cpp-httplib, one request at a time at the database.
#include "sandbox/ConnectionGate.h"
#include "sandbox/SandboxClock.h"
#include "sandbox/SandboxDb.h"

#include <cstdint>
#include <memory>
#include <string>

namespace httplib {
struct Request;
} // namespace httplib

namespace vpt::sandbox {

class GatedHttpServer;
struct ServiceContext;

class SandboxServer {
public:
    // `trainerToken` opens the trainer's console (see AcceptableTrainerToken).
    SandboxServer(SandboxDb &db, int64_t sessionTtlSeconds, const std::string &trainerToken,
                  const ConnectionLimits &limits = {});
    ~SandboxServer();

    // Binds host:port (port 0: any free port). The bound port, or -1.
    int bind(const std::string &host, int port);
    // Where phones reach this server ("http://192.168.1.10:8088"): the
    // payment QR codes lead there. Unset, they lead to the bound address,
    // or to the address the client used when bound to every interface.
    void setPublicUrl(const std::string &url);
    // How a browser on this machine reaches the bound server.
    std::string localUrl() const;
    // Serves until stop(); returns false when serving failed.
    bool run();
    void stop();

    // The day the services take as today; a trainer may hold it.
    SandboxClock &clock() { return clock_; }

private:
    // The context of one request at the current time.
    ServiceContext context(const std::string &baseUrl);
    std::string baseUrl(const httplib::Request &req) const;

    SandboxDb &db_;
    SandboxClock clock_;
    int64_t sessionTtl_;
    std::unique_ptr<GatedHttpServer> server_;
    std::string publicUrl_;
    std::string boundUrl_;   // empty when bound to every interface
    int boundPort_ = -1;
};

} // namespace vpt::sandbox
