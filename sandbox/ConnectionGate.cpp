/*
 * Runs one epoll thread that owns every accepted socket, and a pool of workers that run the
 * handler. The loop reads heads and bodies without blocking. It checks sizes, a shared body budget
 * and per-phase deadlines, and passes a complete request to the workers through jobs_. Workers put
 * answers in done_ and signal the eventfd. The loop matches each answer to its connection by
 * descriptor and serial, writes it, then either closes the socket or goes back to reading the next
 * head. Connection state is touched only by the loop thread; admitted_, jobs_, done_ and stopping_
 * are shared under mutex_.
 */
#include "sandbox/ConnectionGate.h"

#include "sandbox/RequestHead.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vpt::sandbox {
namespace {

using Clock = std::chrono::steady_clock;

// Refusals the gate gives itself, before any request reached a worker.
constexpr std::string_view kBusy = "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
// kHeadTooLarge and kBadFraming go out through refuse(), which sets closeAfter; kServerError
// becomes a worker's answer with close set.
constexpr std::string_view kHeadTooLarge =
    "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr std::string_view kBadFraming = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr std::string_view kServerError =
    "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

// What one readiness event may read before the other connections get their turn.
constexpr size_t kChunk = 16 * 1024;
// One event therefore reads at most 16 × 16 KB = 256 KB. The rest stays readable, and
// level-triggered epoll reports it again on a later wait.
constexpr int kChunksPerTurn = 16;

// Fills address and port from the socket's peer (getpeername) or its own end (getsockname).
// Returns false, leaving both untouched, when the call fails or the family is neither IPv4 nor
// IPv6.
bool Endpoint(int fd, bool peer, std::string &address, int &port)
{
    sockaddr_storage storage{};
    socklen_t length = sizeof storage;
    auto *any = reinterpret_cast<sockaddr *>(&storage);
    if ((peer ? ::getpeername(fd, any, &length) : ::getsockname(fd, any, &length)) != 0)
        return false;
    char text[INET6_ADDRSTRLEN] = "";
    if (storage.ss_family == AF_INET) {
        const auto *in = reinterpret_cast<const sockaddr_in *>(any);
        ::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        port = ntohs(in->sin_port);
    } else if (storage.ss_family == AF_INET6) {
        const auto *in6 = reinterpret_cast<const sockaddr_in6 *>(any);
        ::inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        port = ntohs(in6->sin6_port);
    } else {
        return false;
    }
    address = text;
    return true;
}

// State of one accepted socket. Head reads until the head ends; Body reads a reserved body; Drain
// counts and discards a refused body; Waiting holds a head whose body has no budget yet; Working
// is with a worker; Writing sends the answer. Waiting and Working are not registered with epoll.
struct Connection {
    enum class Phase { Head, Body, Drain, Waiting, Working, Writing };

    int fd = -1;
    uint64_t serial = 0;          // tells a reused descriptor from the connection a result was for
    std::string address, localAddress;
    int port = 0, localPort = 0;
    Phase phase = Phase::Head;
    Clock::time_point deadline;
    std::string received;
    size_t searched = 0;          // of `received`, looked through for the end of the head
    // Length of the head at the front of received.
    size_t headBytes = 0;
    // Declared body length from the head; in Drain it is also the count that dropped must reach.
    uint64_t bodyBytes = 0;
    uint64_t dropped = 0;         // body bytes read and dropped (Drain)
    bool bodyRefused = false;
    // Zero when the body was empty or refused, so release() on such a connection changes nothing.
    size_t reserved = 0;          // of the body budget
    // Requests dispatched on this connection; with requestsPerConnection 1000, the thousandth is
    // marked last.
    size_t served = 0;
    std::string out;
    size_t sent = 0;
    // When set, write() closes the connection after sending instead of returning to Head.
    bool closeAfter = false;
    uint32_t polled = 0;          // the events asked of epoll; 0: not registered
};

// Tagged with descriptor and serial so the answer can be matched even after the connection closed
// and its descriptor was reused.
struct Job {
    int fd;
    uint64_t serial;
    WholeRequest request;
};

struct Done {
    int fd;
    uint64_t serial;
    RequestAnswer answer;
};

} // namespace

class ConnectionGate::Loop {
public:
    // Starts max(workers, 1) workers, then the loop thread. The sweep period is a quarter of the
    // shortest deadline, held between 1 and 100 ms: with the defaults, 10 000 ms / 4 = 2 500 ms,
    // clamped to 100 ms.
    Loop(const ConnectionLimits &limits, Handler handler) : limits_(limits), handler_(std::move(handler))
    {
        epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
        wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (epoll_ < 0 || wake_ < 0)
            throw std::runtime_error("the connection loop cannot be set up");
        epoll_event event{};
        event.events = EPOLLIN;
        event.data.fd = wake_;
        ::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
        const auto shortest = std::min({limits_.headTime, limits_.bodyTime, limits_.writeTime});
        sweepEvery_ = std::clamp(shortest / 4, std::chrono::milliseconds(1), std::chrono::milliseconds(100));
        for (size_t i = 0; i < std::max<size_t>(limits_.workers, 1); ++i)
            workers_.emplace_back([this] { work(); });
        thread_ = std::thread([this] { run(); });
    }

    // Workers take no further jobs once stopping_ is set, so queued jobs are dropped, but a
    // handler already running finishes before join returns. Open and never-taken sockets are
    // closed only after every thread has stopped.
    ~Loop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        jobReady_.notify_all();
        wake();
        thread_.join();
        for (std::thread &worker : workers_)
            worker.join();
        for (auto &[fd, connection] : connections_)
            ::close(fd);
        for (int fd : admitted_)
            ::close(fd);
        ::close(wake_);
        ::close(epoll_);
    }

    void admit(int fd)
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            admitted_.push_back(fd);
        }
        wake();
    }

private:
    // Adds to the eventfd counter, making it readable; a failed write is ignored, since a full
    // counter is readable already.
    void wake()
    {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(wake_, &one, sizeof one);
    }

    bool stopping()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return stopping_;
    }

    // Takes jobs in order under mutex_ and runs the handler outside the lock, so workers serve in
    // parallel. Any exception becomes a 500 answer that closes the connection.
    void work()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                jobReady_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
                // Stopping is checked before the queue, so no job begins after shutdown starts.
                if (stopping_)
                    return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            RequestAnswer answer;
            try {
                answer = handler_(job.request);
            } catch (...) {
                answer = {std::string(kServerError), true};
            }
            {
                std::lock_guard<std::mutex> lock(mutex_);
                done_.push_back({job.fd, job.serial, std::move(answer)});
            }
            wake();
        }
    }

    // Each pass handles ready descriptors, then newly admitted sockets, then finished answers,
    // then, when due, deadlines.
    void run()
    {
        epoll_event events[64];
        auto nextSweep = Clock::now() + sweepEvery_;
        while (!stopping()) {
            const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nextSweep - Clock::now());
            // duration_cast truncates, so the extra millisecond keeps the wait from ending just
            // short of the sweep time.
            const int ready = ::epoll_wait(epoll_, events, 64, int(std::max<int64_t>(wait.count(), 0)) + 1);
            for (int i = 0; i < ready; ++i) {
                const int fd = events[i].data.fd;
                if (fd == wake_) {
                    uint64_t count;
                    // Reading resets the counter, so epoll stops reporting it until the next
                    // wake().
                    [[maybe_unused]] ssize_t got = ::read(wake_, &count, sizeof count);
                    continue;
                }
                // An earlier event in the same batch may have closed this descriptor, so it is
                // looked up again.
                if (Connection *c = find(fd))
                    onEvent(*c, events[i].events);
            }
            takeAdmitted();
            takeDone();
            if (Clock::now() >= nextSweep) {
                sweep();
                nextSweep = Clock::now() + sweepEvery_;
            }
        }
    }

    Connection *find(int fd)
    {
        auto it = connections_.find(fd);
        return it == connections_.end() ? nullptr : it->second.get();
    }

    void takeAdmitted()
    {
        std::vector<int> fds;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            fds.swap(admitted_);
        }
        for (int fd : fds) {
            auto c = std::make_unique<Connection>();
            c->fd = fd;
            // A socket whose addresses cannot be read is closed without an answer.
            if (!Endpoint(fd, true, c->address, c->port) || !Endpoint(fd, false, c->localAddress, c->localPort)) {
                ::close(fd);
                continue;
            }
            // operator[] creates a zero count for a new address; the refusal path erases it again,
            // so refused peers leave no entry.
            size_t &fromAddress = perAddress_[c->address];
            // Over either limit the peer gets a 503 sent without blocking. For example, with 64
            // per address, the 65th open connection from one address is refused.
            if (connections_.size() >= limits_.maxConnections || fromAddress >= limits_.connectionsPerAddress) {
                ::send(fd, kBusy.data(), kBusy.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                ::close(fd);
                if (fromAddress == 0)
                    perAddress_.erase(c->address);
                continue;
            }
            ++fromAddress;
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            c->serial = ++serial_;
            c->deadline = Clock::now() + limits_.headTime;
            // The reference is taken before the move empties c; the Connection stays at its heap
            // address while the map owns it.
            Connection &added = *c;
            connections_.emplace(fd, std::move(c));
            poll(added, EPOLLIN | EPOLLRDHUP);
        }
    }

    void takeDone()
    {
        std::vector<Done> done;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done.assign(std::make_move_iterator(done_.begin()), std::make_move_iterator(done_.end()));
            done_.clear();
        }
        for (Done &d : done) {
            Connection *c = find(d.fd);
            // Skips answers for connections closed meanwhile, or whose descriptor now belongs to a
            // newer connection with another serial.
            if (!c || c->serial != d.serial || c->phase != Connection::Phase::Working)
                continue;
            // Frees the body budget held since the head; grantWaiting() below hands it on.
            release(*c);
            c->closeAfter = d.answer.close || c->bodyRefused || c->served >= limits_.requestsPerConnection;
            startWriting(*c, std::move(d.answer.bytes));
        }
        grantWaiting();
    }

    // Deadlines hold in every phase but while a worker has the request. The
    // budget that late connections free goes to waiting bodies before their
    // own deadlines are looked at: a body given its turn gets its full time.
    void sweep()
    {
        using Phase = Connection::Phase;
        // The first pass closes late connections in the other phases and grants what they free.
        // The second pass closes waiting ones still late after that grant.
        for (bool waiting : {false, true}) {
            const auto now = Clock::now();
            std::vector<int> late;
            for (auto &[fd, c] : connections_) {
                if (c->phase != Phase::Working && (c->phase == Phase::Waiting) == waiting && now >= c->deadline)
                    late.push_back(fd);
            }
            // Descriptors are gathered first because close() erases from connections_, which
            // cannot happen while it is being iterated.
            for (int fd : late)
                close(*find(fd));
            grantWaiting();
        }
    }

    void onEvent(Connection &c, uint32_t events)
    {
        // While writing, any event, including an error, goes to write(), where a failed send
        // closes the connection.
        if (c.phase == Connection::Phase::Writing)
            write(c);
        else if (events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR))
            read(c);
    }

    void read(Connection &c)
    {
        char chunk[kChunk];
        for (int turn = 0; turn < kChunksPerTurn; ++turn) {
            const ssize_t got = ::recv(c.fd, chunk, sizeof chunk, 0);
            if (got > 0) {
                if (c.phase == Connection::Phase::Drain)
                    c.dropped += std::min<uint64_t>(uint64_t(got), c.bodyBytes - c.dropped);
                else
                    c.received.append(chunk, size_t(got));
                if (!advance(c))
                    return;
                continue;
            }
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // The request is not whole yet: acknowledge what came at once.
                // A client that holds its next part back until then (Nagle's
                // rule: head and body as two writes) would otherwise wait for
                // the delayed acknowledgement, 40 ms on every request.
                const int on = 1;
                ::setsockopt(c.fd, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
                return;
            }
            // recv returned 0 for an orderly shutdown, or a hard error.
            close(c);   // the peer has gone
            return;
        }
    }

    // Moves the connection on with what it has received. False once it reads
    // no more for now (handed to a worker, refused, waiting or closed).
    bool advance(Connection &c)
    {
        using Phase = Connection::Phase;
        if (c.phase == Phase::Head) {
            const size_t end = FindHeadEnd(c.received, c.searched);
            c.searched = c.received.size();
            // end 0 means no head end yet: within maxHeadBytes, reading goes on. Otherwise, or
            // when a found head is longer, the answer is 431. For example, with 16 384, 20 000
            // bytes and no end are refused.
            if (end == 0 || end > limits_.maxHeadBytes) {
                if (end == 0 && c.received.size() <= limits_.maxHeadBytes)
                    return true;
                refuse(c, kHeadTooLarge);
                return false;
            }
            const RequestHead head = ReadRequestHead(std::string_view(c.received).substr(0, end));
            if (!head.valid) {
                refuse(c, kBadFraming);
                return false;
            }
            c.headBytes = end;
            c.bodyBytes = head.bodyBytes;
            c.deadline = Clock::now() + limits_.bodyTime;
            if (head.bodyBytes > limits_.maxBodyBytes) {
                c.bodyRefused = true;
                // Too large even to drain: the head alone goes to a worker at once, and the
                // connection ends after its answer.
                if (head.bodyBytes > limits_.maxDrainBytes) {
                    dispatch(c);
                    return false;
                }
                // Body bytes that came with the head count as dropped already, and received keeps
                // only the head. For example, with maxBodyBytes at 1 MB, a 2 MB body is read and
                // discarded, then the head is served.
                c.dropped = std::min<uint64_t>(c.received.size() - end, c.bodyBytes);
                c.received.resize(end);
                c.phase = Phase::Drain;
            } else if (reserve(c)) {
                c.phase = Phase::Body;
            } else {
                c.phase = Phase::Waiting;
                // Unregistered, so its unread body waits in the kernel; grantWaiting() registers
                // it again.
                unpoll(c);
                waiting_.push_back({c.fd, c.serial});
                return false;
            }
        }
        // Also reached right after the head, for body bytes that came in the same read.
        if ((c.phase == Phase::Body && c.received.size() >= c.headBytes + c.bodyBytes)
            || (c.phase == Phase::Drain && c.dropped >= c.bodyBytes)) {
            dispatch(c);
            return false;
        }
        return true;
    }

    // A zero-length body needs no budget. When nothing is reserved, any body up to maxBodyBytes is
    // let in, so a body larger than the whole budget never waits forever. With a 64 MB budget and
    // 60 MB in use, a 5 MB body waits; with 0 in use it passes.
    bool reserve(Connection &c)
    {
        if (c.bodyBytes == 0)
            return true;
        if (budgetUsed_ > 0 && budgetUsed_ + c.bodyBytes > limits_.bodyBudgetBytes)
            return false;
        budgetUsed_ += c.bodyBytes;
        c.reserved = c.bodyBytes;
        return true;
    }

    void release(Connection &c)
    {
        // reserved is zeroed below, so a later call from close() after takeDone() frees nothing
        // twice.
        budgetUsed_ -= c.reserved;
        c.reserved = 0;
    }

    // Bodies that waited for the budget, in the order they came.
    void grantWaiting()
    {
        // Strictly in order: the first entry that does not fit stops granting, so later smaller
        // bodies cannot overtake it. Entries for closed, replaced or already-moved connections are
        // discarded.
        while (!waiting_.empty()) {
            const auto [fd, serial] = waiting_.front();
            Connection *c = find(fd);
            if (!c || c->serial != serial || c->phase != Connection::Phase::Waiting) {
                waiting_.pop_front();
                continue;
            }
            if (!reserve(*c))
                return;
            waiting_.pop_front();
            c->phase = Connection::Phase::Body;
            // The body deadline starts over at the grant, so time spent waiting is not charged to
            // the body.
            c->deadline = Clock::now() + limits_.bodyTime;
            poll(*c, EPOLLIN | EPOLLRDHUP);
            // Body bytes received with the head may already complete the request.
            advance(*c);
        }
    }

    void dispatch(Connection &c)
    {
        // A refused body is never kept, so only the head goes; bytes after the request stay in
        // received for the next head.
        const size_t take = c.bodyRefused ? c.headBytes : c.headBytes + size_t(c.bodyBytes);
        Job job{c.fd, c.serial, {}};
        job.request.bytes = c.received.substr(0, take);
        c.received.erase(0, take);
        if (c.bodyRefused)
            c.received.clear();
        ++c.served;
        job.request.lastOnConnection = c.bodyRefused || c.served >= limits_.requestsPerConnection;
        job.request.remoteAddress = c.address;
        job.request.remotePort = c.port;
        job.request.localAddress = c.localAddress;
        job.request.localPort = c.localPort;
        c.phase = Connection::Phase::Working;
        // Nothing is read while a worker has the request; pipelined bytes wait in the kernel until
        // the answer is sent.
        unpoll(c);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        jobReady_.notify_one();
    }

    void refuse(Connection &c, std::string_view answer)
    {
        c.closeAfter = true;
        startWriting(c, std::string(answer));
    }

    // Also used for refusals; the write deadline starts now, and sending begins at once.
    void startWriting(Connection &c, std::string bytes)
    {
        c.phase = Connection::Phase::Writing;
        c.out = std::move(bytes);
        c.sent = 0;
        c.deadline = Clock::now() + limits_.writeTime;
        write(c);
    }

    void write(Connection &c)
    {
        while (c.sent < c.out.size()) {
            const ssize_t put = ::send(c.fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL);
            if (put > 0) {
                c.sent += size_t(put);
                continue;
            }
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                // Waits for room. This replaces read interest, so nothing is read while an answer
                // is outstanding.
                poll(c, EPOLLOUT);
                return;
            }
            close(c);
            return;
        }
        if (c.closeAfter) {
            close(c);
            return;
        }
        // Kept alive: the next request may already be here.
        c.out.clear();
        // served and received carry over; bodyRefused is never cleared, but a refused body always
        // took the close above.
        c.phase = Connection::Phase::Head;
        c.searched = c.headBytes = 0;
        c.bodyBytes = 0;
        c.deadline = Clock::now() + limits_.headTime;
        poll(c, EPOLLIN | EPOLLRDHUP);
        // Pipelined bytes already read get no new event, so they are parsed now.
        if (!c.received.empty())
            advance(c);
    }

    void poll(Connection &c, uint32_t events)
    {
        // Skips a redundant epoll_ctl; polled tells ADD from MOD.
        if (c.polled == events)
            return;
        epoll_event event{};
        event.events = events;
        event.data.fd = c.fd;
        ::epoll_ctl(epoll_, c.polled ? EPOLL_CTL_MOD : EPOLL_CTL_ADD, c.fd, &event);
        c.polled = events;
    }

    void unpoll(Connection &c)
    {
        if (!c.polled)
            return;
        ::epoll_ctl(epoll_, EPOLL_CTL_DEL, c.fd, nullptr);
        c.polled = 0;
    }

    void close(Connection &c)
    {
        // Copied because erasing the map entry destroys c; close unregisters, returns the budget
        // and lowers the address count before that erase.
        const int fd = c.fd;
        unpoll(c);
        release(c);
        auto count = perAddress_.find(c.address);
        if (count != perAddress_.end() && --count->second == 0)
            perAddress_.erase(count);
        ::close(fd);
        connections_.erase(fd);
    }

    const ConnectionLimits limits_;
    const Handler handler_;
    int epoll_ = -1;
    int wake_ = -1;
    std::chrono::milliseconds sweepEvery_{100};

    // The loop thread's own.
    std::unordered_map<int, std::unique_ptr<Connection>> connections_;
    // Open connections per peer address; an entry is removed when its count falls to zero.
    std::unordered_map<std::string, size_t> perAddress_;
    // Descriptor and serial of each connection that entered Waiting, oldest first; stale entries
    // are skipped in grantWaiting().
    std::deque<std::pair<int, uint64_t>> waiting_;
    // Sum of all reserved fields; it passes bodyBudgetBytes only through the single-body case in
    // reserve().
    size_t budgetUsed_ = 0;
    // Counts admitted connections and is never reset, so a serial identifies one connection.
    uint64_t serial_ = 0;

    // Shared with the workers and with admit().
    std::mutex mutex_;
    std::condition_variable jobReady_;
    bool stopping_ = false;
    // Sockets from admit() that the loop thread has not yet taken.
    std::vector<int> admitted_;
    std::deque<Job> jobs_;
    std::deque<Done> done_;

    std::vector<std::thread> workers_;
    std::thread thread_;
};

// Threads start inside the Loop constructor, so the gate serves as soon as it exists.
ConnectionGate::ConnectionGate(const ConnectionLimits &limits, Handler handler)
    : loop_(std::make_unique<Loop>(limits, std::move(handler)))
{
}

// Destroying the Loop stops and joins its threads and closes its sockets.
ConnectionGate::~ConnectionGate() = default;

// Callable from any thread: the socket is queued and the loop woken.
void ConnectionGate::admit(int socket) { loop_->admit(socket); }

} // namespace vpt::sandbox
