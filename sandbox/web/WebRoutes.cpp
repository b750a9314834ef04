#include "sandbox/web/WebRoutes.h"

#include "sandbox/web/Console.h"
#include "sandbox/web/Html.h"
#include "sandbox/web/PaymentPage.h"
#include "sandbox/web/TrainerAccess.h"
#include "sandbox/web/WebAssets.h"

#include <httplib.h>

#include <cstdio>
#include <mutex>

namespace vpt::sandbox {
namespace {

// The pages run nothing but the sandbox's own script and send forms only
// to the sandbox: should a value ever slip through unescaped, the browser
// still refuses to run it.
constexpr char kPagePolicy[] = "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; "
                               "connect-src 'self'; form-action 'self'; frame-ancestors 'none'; base-uri 'none'";

void Send(httplib::Response &res, const WebAnswer &answer)
{
    res.set_header("Content-Security-Policy", kPagePolicy);
    res.set_header("X-Content-Type-Options", "nosniff");
    // A payment page's address is what entitles to pay: it goes to no other
    // site. (Not "no-referrer": under it the browser sends its own forms
    // with the Origin "null", which the console refuses as another site's.)
    res.set_header("Referrer-Policy", "same-origin");
    res.set_header("Cache-Control", "no-store");
    if (!answer.cookie.empty())
        res.set_header("Set-Cookie", answer.cookie);
    if (!answer.location.empty()) {
        res.status = 303;
        res.set_header("Location", answer.location);
        return;
    }
    res.status = answer.status;
    res.set_content(answer.html, "text/html; charset=UTF-8");
}

using PageWork = std::function<WebAnswer(ServiceContext &)>;

// Runs `work` under the database lock; a fault becomes an error page, never
// a lost worker.
void Serve(WebSite &site, const httplib::Request &req, httplib::Response &res, const PageWork &work)
{
    WebAnswer answer;
    try {
        std::lock_guard<std::mutex> guard(site.db.lock());
        ServiceContext context = site.context(req);
        answer = work(context);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "taxsandbox: %s %s: %s\n", req.method.c_str(), req.path.c_str(), error.what());
        answer = WebAnswer::Page(
            500, HtmlPage("税务沙箱", "<main><p class=\"notice bad\" role=\"alert\">税务沙箱内部错误，请稍后重试。</p></main>"));
    }
    Send(res, answer);
}

bool IsTrainer(const WebSite &site, const httplib::Request &req)
{
    return CookieCarriesToken(req.get_header_value("Cookie"), site.trainerToken);
}

// After an action the console is shown again with the same search and
// what the action did.
WebAnswer BackToConsole(const httplib::Request &req, const std::string &notice, const std::string &ticket = {})
{
    return WebAnswer::Redirect(
        WithQuery("/console", {{"q", req.get_param_value("q")}, {"notice", notice}, {"ticket", ticket}}));
}

// A state-changing action of the console: only for the trainer, and only
// from the console's own pages.
void Action(httplib::Server &server, const char *path, std::shared_ptr<WebSite> site,
            std::function<WebAnswer(ServiceContext &, const httplib::Request &)> action)
{
    server.Post(path, [site, action](const httplib::Request &req, httplib::Response &res) {
        if (!IsTrainer(*site, req) || FromOtherSite(req.get_header_value("Origin"), req.get_header_value("Host"))) {
            Send(res, WebAnswer::Page(403, ConsoleLogin(false)));
            return;
        }
        Serve(*site, req, res, [&](ServiceContext &context) { return action(context, req); });
    });
}

httplib::Server::Handler Asset(const char *content, const char *type)
{
    return [content, type](const httplib::Request &, httplib::Response &res) {
        res.set_header("X-Content-Type-Options", "nosniff");
        res.set_header("Cache-Control", "no-cache");
        res.set_content(content, type);
    };
}

} // namespace

void AddWebRoutes(httplib::Server &server, std::shared_ptr<WebSite> site)
{
    server.Get("/web/style.css", Asset(StyleSheet(), "text/css; charset=UTF-8"));
    server.Get("/web/console.js", Asset(ConsoleScript(), "text/javascript; charset=UTF-8"));

    server.Get("/pay/([0-9a-f]{32})", [site](const httplib::Request &req, httplib::Response &res) {
        Serve(*site, req, res, [&](ServiceContext &context) { return ShowPaymentPage(context, req.matches[1]); });
    });
    server.Post("/pay/([0-9a-f]{32})", [site](const httplib::Request &req, httplib::Response &res) {
        Serve(*site, req, res, [&](ServiceContext &context) { return PayOnPaymentPage(context, req.matches[1]); });
    });

    server.Get("/console", [site](const httplib::Request &req, httplib::Response &res) {
        if (!IsTrainer(*site, req)) {
            Send(res, WebAnswer::Page(401, ConsoleLogin(false)));
            return;
        }
        Serve(*site, req, res, [&](ServiceContext &context) {
            return WebAnswer::Page(200, ConsolePage(context, site->clock, req.get_param_value("q"),
                                                    req.get_param_value("notice"), req.get_param_value("ticket")));
        });
    });
    server.Get("/console/tables", [site](const httplib::Request &req, httplib::Response &res) {
        if (!IsTrainer(*site, req)) {
            Send(res, WebAnswer::Page(403, "需要培训口令。"));
            return;
        }
        Serve(*site, req, res, [&](ServiceContext &context) {
            return WebAnswer::Page(200, ConsoleLists(context, site->clock, req.get_param_value("q")));
        });
    });
    server.Post("/console/login", [site](const httplib::Request &req, httplib::Response &res) {
        if (!TokenMatches(req.get_param_value("token"), site->trainerToken)
            || FromOtherSite(req.get_header_value("Origin"), req.get_header_value("Host"))) {
            Send(res, WebAnswer::Page(403, ConsoleLogin(true)));
            return;
        }
        Send(res, WebAnswer::Redirect("/console", TrainerCookie(site->trainerToken)));
    });
    server.Post("/console/logout", [](const httplib::Request &, httplib::Response &res) {
        Send(res, WebAnswer::Redirect("/console", ForgetTrainerCookie()));
    });

    Action(server, "/console/pay", site, [](ServiceContext &context, const httplib::Request &req) {
        const std::string ticket = req.get_param_value("ticket");
        return BackToConsole(req, ConsolePay(context, ticket), ticket);
    });
    Action(server, "/console/day", site, [site](ServiceContext &, const httplib::Request &req) {
        return BackToConsole(req, ConsoleSetDay(site->clock, req.get_param_value("day")));
    });
    Action(server, "/console/reset", site, [](ServiceContext &context, const httplib::Request &req) {
        return BackToConsole(req, ConsoleReset(context.db));
    });
}

} // namespace vpt::sandbox
