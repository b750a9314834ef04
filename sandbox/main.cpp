// taxsandbox [--listen [HOST:]PORT] --data DIR [--session-ttl SECONDS] [--today YYYY-MM-DD]
//            [--trainer-token TOKEN] [--public-url URL]
// A local tax server for training, demos and tests. It listens on the
// loopback address unless HOST says otherwise (127.0.0.1:8088 without
// --listen); PORT 0 picks a free port. The first line on standard output
// names the address in use, the second the trainer's console and its
// token (random unless --trainer-token gives one). --today holds the
// sandbox at a trainer's day instead of the real date; --public-url is
// where phones reach the server, for the payment QR codes.
#include "sandbox/RandomId.h"
#include "sandbox/SandboxServer.h"
#include "sandbox/web/TrainerAccess.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include <pthread.h>

namespace {

using vpt::sandbox::CivilDate;

int Usage()
{
    std::fprintf(stderr, "usage: taxsandbox [--listen [HOST:]PORT] --data DIR [--session-ttl SECONDS] [--today YYYY-MM-DD]\n"
                         "                  [--trainer-token TOKEN] [--public-url http://HOST:PORT]\n"
                         "  TOKEN: 8 to 128 letters, digits, '-', '_' or '.'\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::string listen = "8088", data, trainerToken, publicUrl;
    long ttl = 8 * 3600;
    std::optional<CivilDate> today;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string option = argv[i];
        if (option == "--listen")
            listen = argv[i + 1];
        else if (option == "--data")
            data = argv[i + 1];
        else if (option == "--session-ttl")
            ttl = std::strtol(argv[i + 1], nullptr, 10);
        else if (option == "--today" && CivilDate::Parse(argv[i + 1]))
            today = CivilDate::Parse(argv[i + 1]);
        else if (option == "--trainer-token" && vpt::sandbox::AcceptableTrainerToken(argv[i + 1]))
            trainerToken = argv[i + 1];
        else if (option == "--public-url"
                 && (std::string(argv[i + 1]).rfind("http://", 0) == 0 || std::string(argv[i + 1]).rfind("https://", 0) == 0))
            publicUrl = argv[i + 1];
        else
            return Usage();
    }
    if (argc % 2 == 0)
        return Usage();
    const size_t colon = listen.rfind(':');
    if (listen.empty() || data.empty() || ttl <= 0)
        return Usage();
    const std::string host = colon == std::string::npos ? "127.0.0.1" : listen.substr(0, colon);
    const char *portText = listen.c_str() + (colon == std::string::npos ? 0 : colon + 1);
    char *end = nullptr;
    const long port = std::strtol(portText, &end, 10);
    if (end == portText || *end != '\0' || port < 0 || port > 65535)
        return Usage();

    // SIGINT and SIGTERM are taken by one thread that stops the server, so
    // the database is closed cleanly.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Qt makes the QR pictures. Its image plugins belong to the thread that
    // first touched Qt: without an application object that was a worker,
    // gone by the exit, and unloading the plugins then broke the heap.
    QCoreApplication qt(argc, argv);
    try {
        vpt::sandbox::SandboxDb db(data);
        if (trainerToken.empty())
            trainerToken = vpt::sandbox::RandomId();
        vpt::sandbox::SandboxServer server(db, ttl, trainerToken);
        server.clock().setTrainerDay(today);
        server.setPublicUrl(publicUrl);
        const int bound = server.bind(host, int(port));
        if (bound < 0) {
            std::fprintf(stderr, "taxsandbox: cannot listen on %s\n", listen.c_str());
            return 1;
        }
        std::printf("taxsandbox listening on http://%s:%d\n", host.c_str(), bound);
        std::printf("taxsandbox trainer console %s/console token %s\n", server.localUrl().c_str(), trainerToken.c_str());
        std::fflush(stdout);
        std::thread waiter([&] {
            int signal = 0;
            sigwait(&stopSignals, &signal);
            server.stop();
        });
        const bool served = server.run();
        // A failed listen ends without a signal: wake the waiter ourselves.
        pthread_kill(waiter.native_handle(), SIGTERM);
        waiter.join();
        return served ? 0 : 1;
    } catch (const std::exception &error) {
        std::fprintf(stderr, "taxsandbox: %s\n", error.what());
        return 1;
    }
}
