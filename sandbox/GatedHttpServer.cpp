#include "sandbox/GatedHttpServer.h"

#include <algorithm>
#include <cstring>

namespace vpt::sandbox {
namespace {

// The accept loop gives each socket straight to the gate, which returns at
// once: no thread of its own is needed for that.
class HandOver : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

// A request that has arrived whole, read by the library as if from the
// socket; what the library writes is collected for the gate to send.
class WholeRequestStream : public httplib::Stream {
public:
    explicit WholeRequestStream(const WholeRequest &request) : request_(request) {}

    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }
    ssize_t read(char *ptr, size_t size) override
    {
        const size_t n = std::min(size, request_.bytes.size() - position_);
        std::memcpy(ptr, request_.bytes.data() + position_, n);
        position_ += n;
        return ssize_t(n);
    }
    ssize_t write(const char *ptr, size_t size) override
    {
        written.append(ptr, size);
        return ssize_t(size);
    }
    void get_remote_ip_and_port(std::string &ip, int &port) const override
    {
        ip = request_.remoteAddress;
        port = request_.remotePort;
    }
    void get_local_ip_and_port(std::string &ip, int &port) const override
    {
        ip = request_.localAddress;
        port = request_.localPort;
    }
    // No socket stands behind it; the library only compares it with the
    // largest descriptor its own waiting can handle.
    socket_t socket() const override { return INVALID_SOCKET; }

    std::string written;

private:
    const WholeRequest &request_;
    size_t position_ = 0;
};

} // namespace

GatedHttpServer::GatedHttpServer(const ConnectionLimits &limits)
{
    new_task_queue = [] { return new HandOver; };
    set_payload_max_length(limits.maxBodyBytes);
    gate_ = std::make_unique<ConnectionGate>(limits, [this](const WholeRequest &request) { return serve(request); });
}

// The gate goes first: its workers may still be inside serve().
GatedHttpServer::~GatedHttpServer() { gate_.reset(); }

bool GatedHttpServer::process_and_close_socket(socket_t sock)
{
    gate_->admit(sock);
    return true;
}

RequestAnswer GatedHttpServer::serve(const WholeRequest &request)
{
    WholeRequestStream stream(request);
    bool closed = false;
    const bool ok = process_request(stream, request.lastOnConnection, closed, nullptr);
    return {std::move(stream.written), !ok || closed || request.lastOnConnection};
}

} // namespace vpt::sandbox
