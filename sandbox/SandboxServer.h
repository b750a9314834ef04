#pragma once
// The HTTP face of the sandbox: the routes of docs/protocol.md over
// cpp-httplib, one request at a time at the database.
#include "sandbox/SandboxClock.h"
#include "sandbox/SandboxDb.h"

#include <cstdint>
#include <memory>
#include <random>
#include <string>

namespace httplib {
class Server;
}

namespace vpt::sandbox {

struct ServiceContext;

class SandboxServer {
public:
    SandboxServer(SandboxDb &db, int64_t sessionTtlSeconds);
    ~SandboxServer();

    // Binds host:port (port 0: any free port). The bound port, or -1.
    int bind(const std::string &host, int port);
    // Serves until stop(); returns false when serving failed.
    bool run();
    void stop();

    // The day the services take as today; a trainer may hold it.
    SandboxClock &clock() { return clock_; }

private:
    // The context of one request at the current time.
    ServiceContext context(const std::string &baseUrl);

    SandboxDb &db_;
    SandboxClock clock_;
    int64_t sessionTtl_;
    std::mt19937_64 random_;
    std::unique_ptr<httplib::Server> server_;
};

} // namespace vpt::sandbox
