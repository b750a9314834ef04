#pragma once
// The sandbox's connections, kept apart from its workers. One thread reads
// every connection without blocking and hands a request to a worker only
// once it has arrived whole, within its deadlines; it also sends the answers.
// A peer that trickles its request, goes quiet, sends more than any request
// holds or opens connection after connection costs a buffer and a deadline,
// never a worker.
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

namespace vpt::sandbox {

struct ConnectionLimits {
    // From the connection, or the answer before, to the end of a request's head.
    std::chrono::milliseconds headTime{10'000};
    // From the end of the head to the last byte of the body.
    std::chrono::milliseconds bodyTime{30'000};
    // For an answer to leave.
    std::chrono::milliseconds writeTime{30'000};
    std::size_t maxHeadBytes = 16 * 1024;
    // The largest real request (a filing) is about 10 KB.
    std::size_t maxBodyBytes = 1024 * 1024;
    // A body over maxBodyBytes is read and dropped up to this size, so that
    // its sender hears the refusal; a larger one ends the connection.
    std::size_t maxDrainBytes = 64 * 1024 * 1024;
    std::size_t connectionsPerAddress = 64;
    std::size_t maxConnections = 4096;
    // All bodies being received at once; a request whose body would pass it
    // waits unread, its deadline running, until others are done.
    std::size_t bodyBudgetBytes = 64 * 1024 * 1024;
    std::size_t workers = 8;
    std::size_t requestsPerConnection = 1000;
};

// One request taken whole off a connection.
struct WholeRequest {
    std::string bytes;            // head and body; only the head when the body was refused for its size
    bool lastOnConnection = false;
    std::string remoteAddress;
    int remotePort = 0;
    std::string localAddress;
    int localPort = 0;
};

// A worker's answer to it, ready to be sent.
struct RequestAnswer {
    std::string bytes;
    bool close = false;           // end the connection once it is sent
};

class ConnectionGate {
public:
    using Handler = std::function<RequestAnswer(const WholeRequest &)>;

    // `handler` runs on the workers, several at once.
    ConnectionGate(const ConnectionLimits &limits, Handler handler);
    // Ends every connection; a request being served is finished first.
    ~ConnectionGate();
    ConnectionGate(const ConnectionGate &) = delete;
    ConnectionGate &operator=(const ConnectionGate &) = delete;

    // Takes over an accepted socket; any thread.
    void admit(int socket);

private:
    class Loop;
    std::unique_ptr<Loop> loop_;
};

} // namespace vpt::sandbox
