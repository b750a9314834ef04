// sandbox_load --url http://127.0.0.1:PORT --data DIR [--clients 64] [--seconds 30] [--seed 1] [--nodelay 1]
//              [--trickle N] [--flood N] [--pid PID]
//
// Drives one running taxsandbox from many clients at once, each logged in
// as a dealer and looping over a mix of vehicle lookups (CG14), tax
// calculations (CG30) and filings (CG06) on the wire protocol the task
// component speaks. Reports requests per second and latency percentiles,
// counts every request that did not get a well-formed answer as failed,
// and afterwards checks the state in DIR: every filing the server accepted
// is there exactly once, each with its tax due.
//
// Hostile peers beside the workstations: --trickle opens N connections that
// send a request head one byte a second (from 127.0.0.2 on, 32 to an
// address), each opened again when the server drops it; --flood runs N peers
// that send 16 MB bodies of "<a/>" elements without a session, one after the
// other (from 127.0.1.1). --pid names the sandbox's process, whose peak
// memory is reported at the end.
#include "exchange/core/MiniXml.h"
#include "exchange/core/ParamString.h"
#include "exchange/core/TaskProtocol.h"

#include <httplib.h>
#include <sqlite3.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
namespace wire = vpt::task::wire;

// Settings parsed from the command line. Host and port come from --url; trickle and flood are
// counts of extra threads started beside the clients.
struct Options {
    std::string host = "127.0.0.1";
    int port = 0;
    std::string data;
    int clients = 64;
    int seconds = 30;
    unsigned seed = 1;
    int trickle = 0;
    int flood = 0;
    long pid = 0;
    bool nodelay = true;   // 0: the clients leave Nagle's algorithm on, as the component once did
};

// Identifiers read from the database once before the run and then only read by every client
// thread: dealers to log in as, buyer ids, and vehicle codes.
struct Seed {
    std::vector<std::string> dealers, buyers, vehicles;
};

// Collects the first column of every result row as text. A statement that fails to prepare gives
// an empty list, and sqlite3_finalize accepts the null statement left in that case. A step that
// returns anything but a row ends the loop with the rows read so far.
std::vector<std::string> Column(sqlite3 *db, const char *sql)
{
    std::vector<std::string> values;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            values.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    return values;
}

// sqlite3_open_v2 can hand back a handle even when opening fails, so the handle is closed here
// before null is returned.
sqlite3 *OpenReadOnly(const std::string &folder)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2((folder + "/taxsandbox.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    // The sandbox may be writing while the seed or the final check is read, so a locked database
    // is retried for up to five seconds instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
    return db;
}

// Tallies for a single client. Each thread fills its own instance, so no locking is needed, and
// main adds them up after every client has joined.
struct Stats {
    std::vector<double> latenciesMs;
    std::map<std::string, long> requests;
    long failed = 0;
    // Counts filings whose answer carried feedback code "0". The final check compares this with
    // the number of declarations added.
    long accepted = 0;
    std::vector<std::string> firstFailures;
};

// One simulated workstation with its own keep-alive connection and random stream. The stream is
// seeded with seed*1000+index, so seed 1 and index 3 give 1003, and a repeated --seed repeats each
// client's choices. Dealers are handed out round robin: with 64 dealers, client 70 logs in as
// dealer 6.
class Client {
public:
    Client(const Options &options, const Seed &seed, int index)
        : http_(options.host, options.port), seed_(seed), random_(options.seed * 1000 + unsigned(index)),
          dealer_(seed.dealers[size_t(index) % seed.dealers.size()])
    {
        http_.set_keep_alive(true);
        http_.set_tcp_nodelay(options.nodelay);
        http_.set_read_timeout(60, 0);
        http_.set_connection_timeout(10, 0);
    }

    // Logs in once and loops until the deadline. A failed login returns at once, so that client
    // adds only its one failed request. A request started just before `until` may finish after it.
    void run(Clock::time_point until, Stats &stats)
    {
        std::optional<vpt::xml::Node> login = call("login", "", "<taxML><nsrsbh>" + dealer_ + "</nsrsbh><cert></cert></taxML>", stats);
        if (!login)
            return;
        params_ = "sessionId=" + login->childText("sessionId") + ";nsrsbh=" + dealer_;
        while (Clock::now() < until) {
            // pick 0–3 is a lookup (40%). pick 4–6 is a calculation only (30%). pick 7–9 is a
            // calculation followed by its filing (30%).
            const int pick = int(random_() % 10);
            const size_t vehicle = random_() % seed_.vehicles.size();
            const std::string &vin = seed_.vehicles[vehicle];
            if (pick < 4) {
                call("CG14", params_, "<taxML><request><clsbh>" + vin + "</clsbh><jslx>01</jslx></request></taxML>", stats);
            } else {
                // A calculation, and every other time the filing that repeats it.
                const std::string buyer = seed_.buyers[random_() % seed_.buyers.size()];
                // The price ranges from 80000 to 379999. For example, a draw of 12345 gives
                // "92345.00".
                const std::string price = std::to_string(80000 + random_() % 300000) + ".00";
                auto calc = call("CG30", params_, "<taxML>" + Group(vehicle, buyer, price, "") + "</taxML>", stats);
                if (!calc || pick < 7)
                    continue;
                // The filing repeats the calculated tax due (ynse) and total (yjjhj) found under
                // SBClgzsJsResVO/SBCgsJsResVO. An answer without that path skips the filing
                // without being counted as failed.
                const vpt::xml::Node *sums = calc->child("SBClgzsJsResVO");
                sums = sums ? sums->child("SBCgsJsResVO") : nullptr;
                if (!sums)
                    continue;
                auto filed = call("CG06", params_,
                                  "<taxML><clgzssbywbw><body><clgzssb>"
                                      + Group(vehicle, buyer, price,
                                              "<clgzssbhzxxForm><ynse>" + sums->childText("ynse") + "</ynse><yjjhj>"
                                                  + sums->childText("yjjhj") + "</yjjhj></clgzssbhzxxForm>")
                                      + "</clgzssb></body></clgzssbywbw><SBCgsSaveAffixVO><zsjgDm>11101050000</zsjgDm>"
                                        "</SBCgsSaveAffixVO></taxML>",
                                  stats);
                // A well-formed answer with any other FKDM is not a failure, but it is also not
                // counted as accepted.
                if (filed && filed->child("SBFK") && filed->child("SBFK")->childText("FKDM") == "0")
                    ++stats.accepted;
            }
        }
    }

private:
    // The vehicle's group with its own fully digital invoice (one per vehicle).
    std::string Group(size_t vehicle, const std::string &buyer, const std::string &price, const std::string &sums) const
    {
        char invoice[24];
        // "2611" followed by the vehicle index plus one, zero-padded to 16 digits. Vehicle 0 gives
        // "26110000000000000001" (20 characters plus the terminator fit in 24). Repeat filings for
        // one vehicle therefore reuse its invoice number.
        std::snprintf(invoice, sizeof invoice, "2611%016zu", vehicle + 1);
        return "<nsrxxForm><djxh></djxh><nsrsbh>" + buyer + "</nsrsbh><nsrmc></nsrmc></nsrxxForm><clgzssbxxForm><clsbdh>"
            + seed_.vehicles[vehicle] + "</clsbdh><clgzdsxDm>1</clgzdsxDm><clgzssblxDm>1</clgzssblxDm></clgzssbxxForm>" + sums
            + "<fpcjGrid><fpcjGridlb><fpDm></fpDm><jdcxstyfphm>" + invoice + "</jdcxstyfphm><fpkjrq>2026-02-01</fpkjrq>"
              "<jdcxstyfpjg>" + price + "</jdcxstyfpjg></fpcjGridlb></fpcjGrid>";
    }

    // One request; the answer's first file as XML, or nothing (counted failed).
    std::optional<vpt::xml::Node> call(const std::string &service, const std::string &params, const std::string &file, Stats &stats)
    {
        // The three form fields of the wire protocol: the parameter string, the mode "transmit",
        // and the XML sent as an attached file named request.xml.
        httplib::MultipartFormDataItems items = {{wire::kFieldParams, params, "", ""},
                                                 {wire::kFieldMode, "transmit", "", ""},
                                                 {wire::kFieldFile, file, "request.xml", "application/xml"}};
        const auto start = Clock::now();
        auto result = http_.Post(std::string(wire::kServicePath) + service, items);
        // Latency is recorded before the answer is judged, so failed requests also count in the
        // percentiles and in the request totals.
        stats.latenciesMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        ++stats.requests[service];
        std::string why;
        std::optional<vpt::xml::Node> answer;
        // The checks run in order, and the first that fails gives the reason: transport, HTTP
        // status, parse, answer code, then the presence of a file.
        if (!result) {
            why = "transport: " + httplib::to_string(result.error());
        } else if (result->status != 200) {
            why = "HTTP " + std::to_string(result->status);
        } else if (!(answer = vpt::xml::Parse(result->body))) {
            why = "answer is not XML";
        } else if (answer->childText("Code") != wire::kAnswerCodeOk) {
            why = answer->childText("Code") + ": " + answer->childText("Message");
        } else if (const vpt::xml::Node *files = answer->child("Files"); !files || files->children.empty()) {
            why = "answer without file";
        } else if (auto document = vpt::xml::Parse(files->children.front().text)) {
            return document;
        } else {
            why = "answer file is not XML";
        }
        ++stats.failed;
        // Keeps at most five reasons per client so a failing run does not grow the list without
        // bound.
        if (stats.firstFailures.size() < 5)
            stats.firstFailures.push_back(service + " " + why);
        return std::nullopt;
    }

    httplib::Client http_;
    // A reference into main's Seed, which outlives every client because main joins all client
    // threads before leaving scope.
    const Seed &seed_;
    std::mt19937 random_;
    std::string dealer_;
    // Stays empty until login succeeds. It then holds the session id and dealer id sent with each
    // later request.
    std::string params_;
};

// Shared by all trickle and flood threads, so each counter is atomic.
struct HostileCounts {
    std::atomic<long> trickleConnects{0}, trickleDropped{0}, floodSent{0}, floodRefused{0};
};

// One connection after another from `from`, each sending the head one byte a
// second until the server drops it or the time is up.
void Trickle(const Options &options, const std::string &from, Clock::time_point until, HostileCounts &counts)
{
    // The head never ends with the blank line that closes it, so the request is never complete.
    // The loop below resends it byte by byte, wrapping around.
    const std::string head = "POST /taxml/CG14 HTTP/1.1\r\nHost: sandbox\r\nContent-Type: multipart/form-data; boundary=b\r\n";
    sockaddr_in local{}, server{};
    local.sin_family = server.sin_family = AF_INET;
    server.sin_port = htons(uint16_t(options.port));
    // If either address does not parse, the thread returns without opening anything.
    if (::inet_pton(AF_INET, from.c_str(), &local.sin_addr) != 1 || ::inet_pton(AF_INET, options.host.c_str(), &server.sin_addr) != 1)
        return;
    while (Clock::now() < until) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // Binding to `from` before connecting spreads the connections over several 127.0.0.x
        // sources. A failed bind or connect is retried after 100 ms until the deadline.
        if (::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0
            || ::connect(fd, reinterpret_cast<sockaddr *>(&server), sizeof server) != 0) {
            ::close(fd);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        ++counts.trickleConnects;
        // i wraps with modulo, so the head is replayed from its start once all of it has been
        // sent.
        for (size_t i = 0; Clock::now() < until; i = (i + 1) % head.size()) {
            pollfd p{fd, POLLIN, 0};
            char buffer[512];
            // poll waits up to one second, which paces one byte a second. Readable input with recv
            // returning zero or less (closed or failed), or a failed send, counts as dropped. Data
            // the server sends back does not count as a drop by itself.
            if ((::poll(&p, 1, 1000) > 0 && ::recv(fd, buffer, sizeof buffer, 0) <= 0)
                || ::send(fd, &head[i], 1, MSG_NOSIGNAL) != 1) {
                ++counts.trickleDropped;
                break;
            }
        }
        ::close(fd);
    }
}

void Flood(const Options &options, const std::string &body, Clock::time_point until, HostileCounts &counts)
{
    httplib::Client http(options.host, options.port);
    http.set_interface("127.0.1.1");
    http.set_read_timeout(60, 0);
    http.set_write_timeout(60, 0);
    while (Clock::now() < until) {
        httplib::MultipartFormDataItems items = {{wire::kFieldFile, body, "request.xml", "application/xml"}};
        ++counts.floodSent;
        auto result = http.Post(std::string(wire::kServicePath) + "CG14", items);
        if (result && result->status == 200 && result->body.find("BADREQUEST") != std::string::npos)
            ++counts.floodRefused;
    }
}

// A line of /proc/PID/status ("VmHWM", "VmRSS") in kB; -1 when unknown.
long StatusKb(long pid, const std::string &key)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        // rfind at position 0 is a prefix test. atol skips the spaces and stops at " kB", so
        // "VmHWM:   123456 kB" yields 123456. A process that no longer exists leaves the stream
        // unopened and gives -1.
        if (line.rfind(key + ":", 0) == 0)
            return std::atol(line.c_str() + key.size() + 1);
    }
    return -1;
}

int Usage()
{
    std::fprintf(stderr, "usage: sandbox_load --url http://HOST:PORT --data DIR [--clients N] [--seconds S] [--seed N]"
                         " [--nodelay 0|1] [--trickle N] [--flood N] [--pid PID]\n");
    // Exit status 2 marks bad usage, apart from 1 for a failed run.
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    // Options are read in pairs. A last option without a value is ignored, and any unknown option
    // stops with usage.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i], value = argv[i + 1];
        if (option == "--url") {
            const size_t colon = value.rfind(':');
            const size_t slashes = value.find("//");
            if (colon == std::string::npos || slashes == std::string::npos)
                return Usage();
            options.host = value.substr(slashes + 2, colon - slashes - 2);
            options.port = std::atoi(value.c_str() + colon + 1);
        } else if (option == "--data") {
            options.data = value;
        } else if (option == "--clients") {
            // Clients and seconds are raised to at least 1; trickle and flood are raised to at
            // least 0.
            options.clients = std::max(1, std::atoi(value.c_str()));
        } else if (option == "--seconds") {
            options.seconds = std::max(1, std::atoi(value.c_str()));
        } else if (option == "--nodelay") {
            options.nodelay = value != "0";
        } else if (option == "--seed") {
            options.seed = unsigned(std::strtoul(value.c_str(), nullptr, 10));
        } else if (option == "--trickle") {
            options.trickle = std::max(0, std::atoi(value.c_str()));
        } else if (option == "--flood") {
            options.flood = std::max(0, std::atoi(value.c_str()));
        } else if (option == "--pid") {
            options.pid = std::atol(value.c_str());
        } else {
            return Usage();
        }
    }
    if (options.port <= 0 || options.data.empty())
        return Usage();

    Seed seed;
    // The count of filed declarations before the run. The final check subtracts it, so only
    // declarations added during this run are compared with the accepted filings.
    long filedBefore = 0;
    {
        sqlite3 *db = OpenReadOnly(options.data);
        if (!db) {
            std::fprintf(stderr, "sandbox_load: cannot open %s/taxsandbox.db\n", options.data.c_str());
            return 1;
        }
        // ORDER BY fixes the list order, so a given --seed maps to the same identifiers on the
        // same data. Only vehicles with cdsx '1' are used.
        seed.dealers = Column(db, "SELECT nsrsbh FROM dealers ORDER BY nsrsbh");
        seed.buyers = Column(db, "SELECT sfzjhm FROM persons ORDER BY sfzjhm");
        seed.vehicles = Column(db, "SELECT clsbdm FROM vehicles WHERE cdsx = '1' ORDER BY clsbdm");
        const auto filed = Column(db, "SELECT count(*) FROM declarations WHERE status = 'filed'");
        filedBefore = filed.empty() ? 0 : std::stol(filed.front());
        sqlite3_close(db);
    }
    // Clients index these lists modulo their size, so none may be empty.
    if (seed.dealers.empty() || seed.buyers.empty() || seed.vehicles.empty()) {
        std::fprintf(stderr, "sandbox_load: the data folder holds no seed\n");
        return 1;
    }

    std::vector<Stats> stats(size_t(options.clients));
    std::vector<std::thread> threads, hostile;
    HostileCounts counts;
    std::string floodBody;
    // Built once and shared by every flood thread: "<taxML>" plus "<a/>" repeated until at least
    // 16 MiB, then the closing tag, which comes to just over 16 MiB.
    if (options.flood > 0) {
        floodBody = "<taxML>";
        while (floodBody.size() < 16 * 1024 * 1024)
            floodBody += "<a/>";
        floodBody += "</taxML>";
    }
    const auto start = Clock::now();
    const auto until = start + std::chrono::seconds(options.seconds);
    // Trickle i uses source 127.0.0.(2 + i/32): threads 0–31 use .2, and thread 32 moves to .3.
    for (int i = 0; i < options.trickle; ++i)
        hostile.emplace_back([&, i] { Trickle(options, "127.0.0." + std::to_string(2 + i / 32), until, counts); });
    for (int i = 0; i < options.flood; ++i)
        hostile.emplace_back([&] { Flood(options, floodBody, until, counts); });
    for (int i = 0; i < options.clients; ++i)
        threads.emplace_back([&, i] { Client(options, seed, i).run(until, stats[size_t(i)]); });
    for (std::thread &thread : threads)
        thread.join();
    // Elapsed time is taken when the clients finish and before the trickle and flood threads are
    // joined, so requests per second reflects client time only.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    for (std::thread &thread : hostile)
        thread.join();

    Stats total;
    // Failure reasons are taken client by client up to five in total, so the earliest clients'
    // reasons come first.
    for (Stats &s : stats) {
        total.latenciesMs.insert(total.latenciesMs.end(), s.latenciesMs.begin(), s.latenciesMs.end());
        for (auto &[service, count] : s.requests)
            total.requests[service] += count;
        total.failed += s.failed;
        total.accepted += s.accepted;
        for (std::string &failure : s.firstFailures)
            if (total.firstFailures.size() < 5)
                total.firstFailures.push_back(failure);
    }
    std::sort(total.latenciesMs.begin(), total.latenciesMs.end());
    auto percentile = [&](double p) {
        // Index p*(n-1), truncated. With 1000 samples, p99 reads index 989.
        return total.latenciesMs.empty() ? 0.0 : total.latenciesMs[size_t(p * double(total.latenciesMs.size() - 1))];
    };
    std::printf("clients %d, %.1f s, %zu requests (", options.clients, elapsed, total.latenciesMs.size());
    for (auto &[service, count] : total.requests)
        std::printf(" %s %ld", service.c_str(), count);
    // The rate counts every request, failed ones included.
    std::printf(" ), %.0f requests/s\n", double(total.latenciesMs.size()) / elapsed);
    std::printf("latency ms: p50 %.1f  p90 %.1f  p99 %.1f  max %.1f\n", percentile(0.5), percentile(0.9), percentile(0.99),
                total.latenciesMs.empty() ? 0.0 : total.latenciesMs.back());
    std::printf("failed requests: %ld\n", total.failed);
    for (const std::string &failure : total.firstFailures)
        std::printf("  %s\n", failure.c_str());
    if (options.trickle > 0)
        std::printf("trickling connections: %d held, %ld opened, %ld dropped by the server\n", options.trickle,
                    counts.trickleConnects.load(), counts.trickleDropped.load());
    if (options.flood > 0)
        std::printf("16 MB floods: %ld sent, %ld refused with an answer\n", counts.floodSent.load(), counts.floodRefused.load());
    if (options.pid > 0)
        std::printf("sandbox memory: peak %ld kB, at the end %ld kB\n", StatusKb(options.pid, "VmHWM"),
                    StatusKb(options.pid, "VmRSS"));

    // The database is opened again after all threads have joined, to check what the sandbox
    // stored.
    sqlite3 *db = OpenReadOnly(options.data);
    if (!db)
        return 1;
    const auto filed = Column(db, "SELECT count(*) FROM declarations WHERE status = 'filed'");
    // Any vehicle with more than one filed declaration of the same kind is a duplicate.
    const auto duplicates = Column(db, "SELECT clsbdm FROM declarations WHERE status = 'filed' GROUP BY clsbdm, kind HAVING count(*) > 1");
    // Filed declarations of any kind other than '0203' must each have a tax_due row.
    const auto withoutDue = Column(db, "SELECT d.id FROM declarations d LEFT JOIN tax_due t ON t.declaration_id = d.id "
                                       "WHERE d.status = 'filed' AND d.kind <> '0203' AND t.id IS NULL");
    const auto integrity = Column(db, "PRAGMA integrity_check");
    sqlite3_close(db);
    // If the count query returns nothing, stored becomes -1, which can never equal accepted, so
    // the run is not intact.
    const long stored = filed.empty() ? -1 : std::stol(filed.front()) - filedBefore;
    std::printf("filings accepted %ld, declarations added %ld, duplicates %zu, without tax due %zu, integrity %s\n",
                total.accepted, stored, duplicates.size(), withoutDue.size(), integrity.empty() ? "?" : integrity.front().c_str());
    const bool intact = stored == total.accepted && duplicates.empty() && withoutDue.empty() && !integrity.empty()
        && integrity.front() == "ok";
    // Success needs both no failed client request and intact state. The trickle and flood counts
    // do not affect the exit status.
    return total.failed == 0 && intact ? 0 : 1;
}
