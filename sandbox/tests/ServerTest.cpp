// The sandbox's HTTP face in process: connections that trickle, idle, crowd
// in from one address or carry too much are dealt with before they reach a
// worker, and everyone else is still served.
#include "exchange/core/MiniXml.h"
#include "exchange/core/TaskProtocol.h"
#include "exchange/testing/SeedIdentities.h"
#include "sandbox/SandboxServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace vpt::sandbox;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char *kDealer = vpt::seed::kFullProcessDealer.nsrsbh;

// A plain TCP connection to the sandbox from a chosen loopback address.
class Peer {
public:
    Peer(int port, const char *from)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(uint16_t(port));
        server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected_ = ::bind(fd_, reinterpret_cast<sockaddr *>(&local), sizeof local) == 0
            && ::connect(fd_, reinterpret_cast<sockaddr *>(&server), sizeof server) == 0;
    }
    ~Peer() { ::close(fd_); }
    Peer(const Peer &) = delete;
    Peer &operator=(const Peer &) = delete;

    bool connected() const { return connected_; }
    bool send(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t put = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (put <= 0)
                return false;
            bytes.remove_prefix(size_t(put));
        }
        return true;
    }
    // What the server sends until it ends the connection, or until the text
    // holds `enough`; stops waiting after `limit` (then `ended` stays false).
    std::string receiveUntilEnd(std::chrono::milliseconds limit, bool *ended = nullptr, std::string_view enough = {})
    {
        std::string text;
        const auto until = Clock::now() + limit;
        while (enough.empty() || text.find(enough) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            pollfd p{fd_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0)
                break;
            char buffer[4096];
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
            if (got <= 0) {
                if (ended)
                    *ended = true;
                break;
            }
            text.append(buffer, size_t(got));
        }
        return text;
    }
    // Sends `bytes` one at a time, `every` apart, until the server ends the
    // connection or all are sent; how long the server took to end it.
    std::optional<Clock::duration> trickle(std::string_view bytes, std::chrono::milliseconds every)
    {
        const auto begin = Clock::now();
        for (char byte : bytes) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, int(every.count())) > 0) {
                char buffer[512];
                if (::recv(fd_, buffer, sizeof buffer, 0) <= 0)
                    return Clock::now() - begin;
            }
            if (::send(fd_, &byte, 1, MSG_NOSIGNAL) != 1)
                return Clock::now() - begin;
        }
        return std::nullopt;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

class ServerTest : public testing::Test {
protected:
    void Start(const ConnectionLimits &limits)
    {
        folder_ = fs::temp_directory_path()
            / ("sandbox-server-" + std::to_string(getpid()) + "-"
               + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        db_ = std::make_unique<SandboxDb>(folder_.string());
        server_ = std::make_unique<SandboxServer>(*db_, 3600, std::string(), limits);
        port_ = server_->bind("127.0.0.1", 0);
        ASSERT_GT(port_, 0);
        thread_ = std::thread([this] { server_->run(); });
    }
    void TearDown() override
    {
        if (server_) {
            server_->stop();
            thread_.join();
            server_.reset();
        }
        db_.reset();
        fs::remove_all(folder_);
    }

    std::unique_ptr<httplib::Client> Client(const char *from = nullptr)
    {
        auto client = std::make_unique<httplib::Client>("127.0.0.1", port_);
        client->set_connection_timeout(5, 0);
        client->set_read_timeout(5, 0);
        if (from)
            client->set_interface(from);
        return client;
    }

    // One service call; the answer's code and message, or why there was none.
    std::string Call(httplib::Client &client, const std::string &service, const std::string &params,
                     const std::string &file)
    {
        httplib::MultipartFormDataItems items = {{vpt::task::wire::kFieldParams, params, "", ""},
                                                 {vpt::task::wire::kFieldFile, file, "request.xml", "application/xml"}};
        auto result = client.Post(std::string(vpt::task::wire::kServicePath) + service, items);
        if (!result)
            return "no answer: " + httplib::to_string(result.error());
        auto answer = vpt::xml::Parse(result->body);
        if (!answer)
            return "HTTP " + std::to_string(result->status);
        return answer->childText("Code") + " " + answer->childText("Message");
    }

    std::string Login(httplib::Client &client)
    {
        httplib::MultipartFormDataItems items = {
            {vpt::task::wire::kFieldFile, std::string("<taxML><nsrsbh>") + kDealer + "</nsrsbh></taxML>", "login.xml", ""}};
        auto result = client.Post(std::string(vpt::task::wire::kServicePath) + "login", items);
        auto answer = result ? vpt::xml::Parse(result->body) : std::nullopt;
        const vpt::xml::Node *files = answer ? answer->child("Files") : nullptr;
        auto file = files && !files->children.empty() ? vpt::xml::Parse(files->children.front().text) : std::nullopt;
        return file ? file->childText("sessionId") : std::string();
    }

    fs::path folder_;
    std::unique_ptr<SandboxDb> db_;
    std::unique_ptr<SandboxServer> server_;
    std::thread thread_;
    int port_ = 0;
};

// Peers that send a byte now and then, each byte well inside any single
// receive's time-out, or nothing at all, are dropped at the request's
// deadline; while they hold on, a client among them is served at once,
// though they outnumber the workers.
TEST_F(ServerTest, TricklingAndIdlePeersAreDroppedAtTheDeadlineAndHoldNoWorker)
{
    ConnectionLimits limits;
    limits.headTime = 600ms;
    limits.bodyTime = 600ms;
    limits.workers = 2;
    Start(limits);

    const std::string head = "POST /taxml/CG01 HTTP/1.1\r\nHost: x\r\nContent-Type: text/plain\r\n";
    const std::string withBody = "POST /taxml/CG01 HTTP/1.1\r\nHost: x\r\nContent-Length: 200\r\n\r\n";
    struct Trickler {
        std::unique_ptr<Peer> peer;
        std::optional<Clock::duration> droppedAfter;
        std::thread thread;
    };
    std::vector<Trickler> tricklers(6);
    for (size_t i = 0; i < tricklers.size(); ++i) {
        Trickler &t = tricklers[i];
        t.peer = std::make_unique<Peer>(port_, i % 2 ? "127.0.0.2" : "127.0.0.3");
        ASSERT_TRUE(t.peer->connected());
        // Half trickle a head, half a body after a whole head.
        const bool body = i >= tricklers.size() / 2;
        if (body) {
            ASSERT_TRUE(t.peer->send(withBody));
        }
        t.thread = std::thread([&t, body, &head] {
            t.droppedAfter = t.peer->trickle(body ? std::string(200, 'x') : head + std::string(200, 'x'), 40ms);
        });
    }
    Peer idle(port_, "127.0.0.4");
    ASSERT_TRUE(idle.connected());
    const auto idleSince = Clock::now();

    auto client = Client();
    auto health = client->Get(vpt::task::wire::kHealthPath);
    ASSERT_TRUE(health) << httplib::to_string(health.error());
    EXPECT_EQ(health->status, 200);

    bool idleEnded = false;
    idle.receiveUntilEnd(5000ms, &idleEnded);
    EXPECT_TRUE(idleEnded);
    EXPECT_LT(Clock::now() - idleSince, 600ms + 1500ms);
    for (Trickler &t : tricklers) {
        t.thread.join();
        ASSERT_TRUE(t.droppedAfter.has_value());
        EXPECT_LT(*t.droppedAfter, 600ms + 1500ms);
    }
}

// One address may hold so many connections and no more; another address is
// not affected, and a connection given up makes room again.
TEST_F(ServerTest, OneAddressHoldsOnlyItsShareOfConnections)
{
    ConnectionLimits limits;
    limits.connectionsPerAddress = 3;
    Start(limits);

    std::vector<std::unique_ptr<Peer>> held;
    for (int i = 0; i < 3; ++i) {
        held.push_back(std::make_unique<Peer>(port_, "127.0.0.5"));
        ASSERT_TRUE(held.back()->connected());
    }
    // The gate counts a connection once it has taken it over; a request
    // answered on each makes sure all three are counted.
    for (auto &peer : held) {
        ASSERT_TRUE(peer->send("GET /health HTTP/1.1\r\nHost: x\r\n\r\n"));
        EXPECT_NE(peer->receiveUntilEnd(5000ms, nullptr, "\r\n\r\nok").find("200 OK"), std::string::npos);
    }
    Peer fourth(port_, "127.0.0.5");
    bool ended = false;
    EXPECT_NE(fourth.receiveUntilEnd(5000ms, &ended).find("503"), std::string::npos);
    EXPECT_TRUE(ended);

    auto other = Client("127.0.0.6");
    auto health = other->Get(vpt::task::wire::kHealthPath);
    ASSERT_TRUE(health) << httplib::to_string(health.error());
    EXPECT_EQ(health->status, 200);

    held.pop_back();
    bool served = false;
    for (const auto until = Clock::now() + 5s; !served && Clock::now() < until;) {
        Peer again(port_, "127.0.0.5");
        served = again.send("GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n")
            && again.receiveUntilEnd(5000ms).find("200 OK") != std::string::npos;
    }
    EXPECT_TRUE(served);
}

// A request larger than any real one is refused with a message the task
// component shows, its body read and dropped rather than kept; one just
// within the limit is served.
TEST_F(ServerTest, RequestSizeIsBoundedWithRoomForTheLargestRealOne)
{
    ConnectionLimits limits;
    limits.maxBodyBytes = 64 * 1024;
    Start(limits);
    auto client = Client();
    const std::string session = Login(*client);
    ASSERT_FALSE(session.empty());
    auto request = [&](size_t padding) {
        return std::string("<taxML><request><nsrsbh>") + kDealer + "</nsrsbh></request><pad>" + std::string(padding, 'x')
            + "</pad></taxML>";
    };
    EXPECT_EQ(Call(*client, "CG01", "sessionId=" + session, request(60 * 1024)).substr(0, 2), "0 ");
    EXPECT_EQ(Call(*client, "CG01", "sessionId=" + session, request(70 * 1024)), "BADREQUEST 请求数据过大，税务服务器拒绝接收。");
    EXPECT_EQ(Call(*client, "CG01", "", request(10 * 1024 * 1024)), "BADREQUEST 请求数据过大，税务服务器拒绝接收。");
    EXPECT_EQ(Call(*client, "CG01", "sessionId=" + session, request(10)).substr(0, 2), "0 ");
}

// Bodies being received share one budget: a body that does not fit waits
// unread, and gets its turn when a body before it is done, here by being
// dropped at its deadline.
TEST_F(ServerTest, BodyOverTheBudgetWaitsForItsTurn)
{
    ConnectionLimits limits;
    limits.bodyTime = 500ms;
    limits.bodyBudgetBytes = 100 * 1024;
    Start(limits);
    const std::string body(80 * 1024, 'x');
    const std::string head = "POST /nowhere HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n";

    Peer first(port_, "127.0.0.1");
    ASSERT_TRUE(first.send(head + body.substr(0, 10)));
    // The first body holds its share once its head is read: a request
    // answered on another connection after it shows that it has been.
    auto client = Client();
    ASSERT_TRUE(client->Get(vpt::task::wire::kHealthPath));

    Peer second(port_, "127.0.0.1");
    ASSERT_TRUE(second.send(head + body));
    bool firstEnded = false;
    EXPECT_EQ(first.receiveUntilEnd(5000ms, &firstEnded), "");
    EXPECT_TRUE(firstEnded);
    EXPECT_NE(second.receiveUntilEnd(3000ms).find("404 Not Found"), std::string::npos);
}

} // namespace
