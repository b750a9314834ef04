/*
 * Builds the sandbox's routes on the gated HTTP server and gives each request a ServiceContext
 * taken at the current time and the clock's day. The constructor registers the health check, the
 * web pages, a payment shortcut for this machine and the service endpoint; payments and services
 * run under the database's lock. bind() must come before run(). It records the port and address
 * that baseUrl() and localUrl() fall back on, and setPublicUrl() overrides the former for payment
 * links.
 */
#include "sandbox/SandboxServer.h"

#include "exchange/core/TaskProtocol.h"
#include "sandbox/GatedHttpServer.h"
#include "sandbox/Service.h"
#include "sandbox/web/Html.h"
#include "sandbox/web/TrainerAccess.h"
#include "sandbox/web/WebRoutes.h"

#include <ctime>

#include <sys/socket.h>

namespace vpt::sandbox {
namespace {

// Copies the multipart fields into a RawRequest; matches[1] is the service code the route pattern
// captured, and every part under the file field is kept.
RawRequest FromHttp(const httplib::Request &req)
{
    using namespace vpt::task::wire;
    RawRequest raw;
    raw.service = req.matches[1];
    raw.params = req.get_file_value(kFieldParams).content;
    raw.packageParams = req.get_file_value(kFieldPackageParams).content;
    raw.target = req.get_file_value(kFieldTarget).content;
    raw.mode = req.get_file_value(kFieldMode).content;
    auto [begin, end] = req.files.equal_range(kFieldFile);
    for (auto it = begin; it != end; ++it)
        raw.files.push_back({it->second.filename, it->second.content});
    return raw;
}

} // namespace

SandboxServer::SandboxServer(SandboxDb &db, int64_t sessionTtlSeconds, const std::string &trainerToken,
                             const ConnectionLimits &limits)
    : db_(db), sessionTtl_(sessionTtlSeconds), server_(std::make_unique<GatedHttpServer>(limits))
{
    server_->Get(task::wire::kHealthPath, [](const httplib::Request &, httplib::Response &res) {
        res.set_content("ok", "text/plain");
    });
    // The web pages build their contexts through this server, so they share its clock, session
    // lifetime and base URL.
    AddWebRoutes(*server_, std::make_shared<WebSite>(WebSite{db_, clock_, trainerToken, [this](const httplib::Request &req) {
                                                                 return context(baseUrl(req));
                                                             }}));
    // Paying a ticket by its number in one request, for tests and scripts on
    // this machine: GET or POST pays. Anyone else pays through the ticket's
    // page, whose key cannot be counted through.
    auto pay = [this](const httplib::Request &req, httplib::Response &res) {
        std::string message;
        // Refused unless the client is on this machine and the request does not carry an Origin of
        // another site.
        if (!FromThisMachine(req.remote_addr) || FromOtherSite(req.get_header_value("Origin"), req.get_header_value("Host"))) {
            message = "按税票号码缴款只能在运行沙箱的计算机上进行，请扫描缴款二维码支付。";
            res.status = 403;
        } else {
            std::lock_guard<std::mutex> guard(db_.lock());
            ServiceContext request = context(baseUrl(req));
            // An unknown or unpayable ticket answers 404, with the message SimulatePayment wrote.
            res.status = SimulatePayment(request, req.matches[1], message) ? 200 : 404;
        }
        res.set_content("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>税款缴纳</title></head><body><p>"
                            + HtmlEscape(message) + "</p></body></html>",
                        "text/html; charset=UTF-8");
    };
    // Only 1 to 32 digits match, so any other ticket text never reaches the handler.
    server_->Get("/simulate/pay/([0-9]{1,32})", pay);
    server_->Post("/simulate/pay/([0-9]{1,32})", pay);
    // Requests the server cannot take (too large, unreadable) get an answer
    // the component can show, not a bare HTTP error.
    server_->set_error_handler([](const httplib::Request &req, httplib::Response &res) {
        // Only failures on the service path are rewritten; other paths, statuses below 400 and 404
        // keep the library's answer. For example, a 413 on the service path becomes a BADREQUEST
        // refusal that says the data is too large.
        if (req.path.rfind(task::wire::kServicePath, 0) != 0 || res.status < 400 || res.status == 404)
            return;
        const Answer refusal = Answer::Refuse("BADREQUEST", res.status == 413 ? "请求数据过大，税务服务器拒绝接收。"
                                                                              : "请求格式错误，税务服务器无法处理。");
        // The refusal goes out as a normal answer, like the service route's own answers.
        res.status = 200;
        res.set_content(refusal.ToXml(), "application/xml; charset=UTF-8");
    });
    // The service code is the path segment after the service prefix, limited to letters, digits,
    // dot, underscore and hyphen.
    server_->Post(std::string(task::wire::kServicePath) + "([A-Za-z0-9._-]+)",
                  [this](const httplib::Request &req, httplib::Response &res) {
        Answer answer;
        ServiceRequest request;
        std::string message;
        // Form and parts are checked before the lock is taken, so a malformed request never waits
        // for the database.
        if (!req.is_multipart_form_data()) {
            answer = Answer::Refuse("BADREQUEST", "请求格式错误。");
        } else if (!ReadServiceRequest(FromHttp(req), request, message)) {
            answer = Answer::Refuse("BADREQUEST", message);
        } else {
            std::lock_guard<std::mutex> guard(db_.lock());
            ServiceContext serving = context(baseUrl(req));
            answer = Dispatch(request, serving);
        }
        res.set_content(answer.ToXml(), "application/xml; charset=UTF-8");
    });
}

SandboxServer::~SandboxServer() = default;

ServiceContext SandboxServer::context(const std::string &baseUrl)
{
    // Time is read once, so the session check and the day of one request see the same instant.
    const int64_t now = std::time(nullptr);
    return ServiceContext{db_, now, sessionTtl_, baseUrl, clock_.today(now)};
}

void SandboxServer::setPublicUrl(const std::string &url)
{
    publicUrl_ = url;
    while (!publicUrl_.empty() && publicUrl_.back() == '/')
        publicUrl_.pop_back();
}

std::string SandboxServer::baseUrl(const httplib::Request &req) const
{
    if (!publicUrl_.empty())
        return publicUrl_;
    // Bound to every interface, links follow the Host header the client sent, so they name an
    // address that client used.
    return boundUrl_.empty() ? "http://" + req.get_header_value("Host") : boundUrl_;
}

std::string SandboxServer::localUrl() const
{
    // Bound to every interface, the loopback address with the bound port serves this machine.
    return boundUrl_.empty() ? "http://127.0.0.1:" + std::to_string(boundPort_) : boundUrl_;
}

int SandboxServer::bind(const std::string &host, int port)
{
    // The library listens with a backlog of 5: a classroom connecting at
    // once lost connections. The listening socket is widened right after.
    int listening = -1;
    // The hook runs for the listening socket the bind creates, which is how its descriptor is
    // learned.
    server_->set_socket_options([&listening](socket_t sock) {
        httplib::default_socket_options(sock);
        listening = int(sock);
    });
    // Port 0 lets the library pick a free port and return it; a fixed port returns itself on
    // success, otherwise -1.
    const int bound = port == 0 ? server_->bind_to_any_port(host) : (server_->bind_to_port(host, port) ? port : -1);
    // Put back, so later sockets get only the library defaults.
    server_->set_socket_options(httplib::default_socket_options);
    // Calling listen again on the bound socket raises its backlog to 256.
    if (bound > 0 && listening >= 0)
        ::listen(listening, 256);
    const bool everyInterface = host.empty() || host == "0.0.0.0" || host == "::";
    const bool ipv6 = host.find(':') != std::string::npos;
    boundPort_ = bound;
    boundUrl_ = everyInterface ? std::string() : "http://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(bound);
    return bound;
}

bool SandboxServer::run() { return server_->listen_after_bind(); }

void SandboxServer::stop() { server_->stop(); }

} // namespace vpt::sandbox
