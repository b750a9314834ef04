#pragma once
// The HTTP library's server with its connections handed to the sandbox's own
// connection gate: the library keeps the routes, the parsing and the
// answers; the gate decides when a request has arrived whole and who may
// stay connected.
#include "sandbox/ConnectionGate.h"

#include <httplib.h>

#include <memory>

namespace vpt::sandbox {

class GatedHttpServer : public httplib::Server {
public:
    explicit GatedHttpServer(const ConnectionLimits &limits);
    ~GatedHttpServer() override;

private:
    // Called by the library's accept loop for every accepted socket.
    bool process_and_close_socket(socket_t sock) override;
    RequestAnswer serve(const WholeRequest &request);

    std::unique_ptr<ConnectionGate> gate_;
};

} // namespace vpt::sandbox
