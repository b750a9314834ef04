// The sandbox's pages over HTTP, as a phone and the trainer's browser reach
// them: the payment page a QR code leads to, and the console's door (the
// token, its cookie, the actions that need both).
#include "SandboxFlow.h"

#include <QRegularExpression>
#include <QUrl>

#include <httplib.h>

using namespace vpt;
using namespace vpt::e2e;

namespace {

// The sandbox is started with this fixed token through sandboxOptions, so LogIn(kToken) succeeds,
// while any other string, such as this token with one character added, is refused.
constexpr char kToken[] = "class-trainer-7";

// Fixture over SandboxFlow: each test gets a running sandbox with a known trainer token, plus
// helpers that file a car, request its QR payment and reach the pages by plain HTTP.
class WebPages : public SandboxFlow {
protected:
    QStringList sandboxOptions() const override
    {
        // Appends to the base options instead of replacing them, so the options SandboxFlow starts
        // the sandbox with are kept.
        return SandboxFlow::sandboxOptions() + QStringList{QStringLiteral("--trainer-token"), QString::fromLatin1(kToken)};
    }

    // A new client is built for each call from the host and port of sandbox_.url(), so no cookie
    // carries over between requests; tests send the cookie in headers themselves.
    httplib::Client Http() const
    {
        const QUrl url(sandbox_.url());
        return httplib::Client(url.host().toStdString(), url.port());
    }

    // A filed car with its QR payment requested: the unpaid record, the
    // answer, and the address its code holds.
    struct Ticket {
        QString vin;
        // The first unpaid tax record of the VIN, read right after filing; RequestPayment and CG02
        // both take it.
        TWjsxx due;
        // Holds the ticket number (dzsphm) and the QR payload (qrcodeinfo) that Decode turns into
        // the page address.
        PaymentRequest payment;
        QString page;   // the path of the code's address
    };
    // Seeds a vehicle that matches the SQL condition, files it at `price`, takes its first unpaid
    // record and requests payment. The prefix check is EXPECT_TRUE because gtest ASSERT macros
    // only work in functions returning void, so a wrong address fails the test but the ticket is
    // still returned.
    Ticket RequestQrPayment(const QString &price)
    {
        Ticket ticket;
        ticket.vin = SeedVehicle("cdsx = '1' AND xnyqclx = '' AND mszg = ''");
        FileNewCar(ticket.vin, price);
        ticket.due = TaxRecords(TaxState::Unpaid, ticket.vin).value(0);
        ticket.payment = RequestPayment(ticket.due);
        const QString address = Decode(ticket.payment.qrcodeinfo.toLatin1());
        EXPECT_TRUE(address.startsWith(sandbox_.url() + QStringLiteral("/pay/"))) << address.toStdString();
        // QUrl::path drops scheme, host and port, so a full address under /pay/ becomes just
        // "/pay/" plus the key, which Http() can request.
        ticket.page = QUrl(address).path();
        return ticket;
    }

    // True only when the first paid record of the VIN carries this ticket's number, so a payment
    // made under another ticket for the same car does not count.
    bool Paid(const Ticket &ticket) { return TaxRecords(TaxState::Paid, ticket.vin).value(0).dzsphm == ticket.payment.dzsphm; }

    // Logs in with `token`; the cookie to send after, or nothing.
    std::string LogIn(const std::string &token)
    {
        // The token goes as a form field; only a 303 redirect counts as logged in, and any other
        // status or no answer at all gives an empty string.
        auto answer = Http().Post("/console/login", httplib::Params{{"token", token}});
        if (!answer || answer->status != 303)
            return {};
        const std::string cookie = answer->get_header_value("Set-Cookie");
        // Keeps only the "name=value" part before the first ';', which is the form a Cookie header
        // takes; with no ';' find returns npos and the whole value is kept.
        return cookie.substr(0, cookie.find(';'));
    }

    // An empty cookie or origin leaves that header out entirely, which lets tests send requests
    // with no cookie or no Origin.
    httplib::Result ConsolePost(const std::string &path, const httplib::Params &form, const std::string &cookie,
                                const std::string &origin = {})
    {
        httplib::Headers headers;
        if (!cookie.empty())
            headers.emplace("Cookie", cookie);
        if (!origin.empty())
            headers.emplace("Origin", origin);
        return Http().Post(path.c_str(), headers, form);
    }
};

// No answer reads as "<no answer>" and as status -1, so a request that fails makes a comparison
// fail instead of dereferencing an empty result.
std::string Body(const httplib::Result &result) { return result ? result->body : std::string("<no answer>"); }
int Status(const httplib::Result &result) { return result ? result->status : -1; }

TEST_F(WebPages, PaymentPageShowsTheTicketAndPaysItOnce)
{
    const Ticket ticket = RequestQrPayment(QStringLiteral("150000.00"));
    // The address holds a random key, not the ticket number that runs in order.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^/pay/[0-9a-f]{32}$")).match(ticket.page).hasMatch()) << ticket.page.toStdString();
    EXPECT_FALSE(ticket.page.contains(ticket.payment.dzsphm));
    // Asking again repeats the pending ticket and its address.
    EXPECT_EQ(Decode(RequestPayment(ticket.due).qrcodeinfo.toLatin1()), sandbox_.url() + ticket.page);

    auto shown = Http().Get(ticket.page.toStdString());
    ASSERT_EQ(Status(shown), 200);
    // The page must show the seeded person's name, kPerson, the VIN, the ticket number, the tax
    // (15000.00 for the 150000.00 price, one tenth) and the confirm button text.
    for (const QString &fact : {QString::fromUtf8(seed::kRegisteredPerson.xm), kPerson, ticket.vin, ticket.payment.dzsphm, QStringLiteral("15000.00"),
                                QStringLiteral("确认支付")})
        EXPECT_NE(shown->body.find(fact.toStdString()), std::string::npos) << fact.toStdString();
    // Scripts must be limited to the page's own origin by the Content-Security-Policy header.
    EXPECT_NE(shown->get_header_value("Content-Security-Policy").find("script-src 'self'"), std::string::npos);
    // Looking is not paying.
    EXPECT_FALSE(Paid(ticket));

    // A POST with no body to the same path is what pays.
    auto paid = Http().Post(ticket.page.toStdString());
    EXPECT_EQ(Status(paid), 200);
    EXPECT_NE(Body(paid).find("缴款成功"), std::string::npos) << Body(paid);
    // Once paid, the page no longer offers the confirm button.
    EXPECT_EQ(Body(paid).find("确认支付"), std::string::npos);
    EXPECT_TRUE(Paid(ticket));

    // A second POST still answers 200 but with the already-paid text, not the success text, and
    // the VIN still has exactly one paid record.
    auto again = Http().Post(ticket.page.toStdString());
    EXPECT_EQ(Status(again), 200);
    EXPECT_NE(Body(again).find("已缴款"), std::string::npos) << Body(again);
    EXPECT_EQ(Body(again).find("缴款成功"), std::string::npos);
    EXPECT_EQ(TaxRecords(TaxState::Paid, ticket.vin).size(), 1);
    EXPECT_EQ(Body(Http().Get(ticket.page.toStdString())).find("确认支付"), std::string::npos);

    // Drawing the QR picture left nothing behind that breaks the exit.
    sandbox_.stop();
    // The exit code is printed only when the exit was not clean.
    EXPECT_TRUE(sandbox_.exitedCleanly()) << sandbox_.exitCode();
}

// A taxpayer name with markup, written straight into tax_due, must come back HTML-escaped and
// never as a live tag.
TEST_F(WebPages, PaymentPageShowsAHostileNameAsText)
{
    const Ticket ticket = RequestQrPayment(QStringLiteral("100000.00"));
    // Change runs SQL directly on the sandbox database, going around the services.
    ASSERT_TRUE(Change(QStringLiteral("UPDATE tax_due SET nsrmc = '<script>alert(1)</script>' WHERE clsbdm = '%1'").arg(ticket.vin)));
    const std::string page = Body(Http().Get(ticket.page.toStdString()));
    EXPECT_NE(page.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos) << page;
    EXPECT_EQ(page.find("<script>"), std::string::npos);
}

TEST_F(WebPages, VoidedExpiredOrUnknownTicketsCannotBePaid)
{
    const Ticket ticket = RequestQrPayment(QStringLiteral("90000.00"));
    // The ticket is voided through CG02, as a client would do it; the lambda accepts the answer
    // file only when it reads as a successful void.
    ASSERT_TRUE(Call(QStringLiteral("CG02"), BuildCg02Request(ticket.due.djxh, ticket.payment.dzsphm),
                     [](const QString &file) { return ReadTicketVoid(file).ok; }));
    auto shown = Http().Get(ticket.page.toStdString());
    // A voided ticket's page still loads, but shows the voided text and no button; a POST gets 409
    // and the record stays unpaid.
    EXPECT_EQ(Status(shown), 200);
    EXPECT_NE(Body(shown).find("已作废"), std::string::npos) << Body(shown);
    EXPECT_EQ(Body(shown).find("确认支付"), std::string::npos);
    auto refused = Http().Post(ticket.page.toStdString());
    EXPECT_EQ(Status(refused), 409);
    EXPECT_NE(Body(refused).find("已作废"), std::string::npos) << Body(refused);
    EXPECT_EQ(TaxRecords(TaxState::Unpaid, ticket.vin).size(), 1);

    // A key that was never issued answers 404 to GET and POST, and so does the ticket number used
    // in place of the key.
    EXPECT_EQ(Status(Http().Get("/pay/" + std::string(32, '0'))), 404);
    EXPECT_EQ(Status(Http().Post("/pay/" + std::string(32, '0'))), 404);
    EXPECT_EQ(Status(Http().Post("/pay/" + ticket.payment.dzsphm.toStdString())), 404);

    // Scripts on this machine still pay a new ticket by its number in one
    // request; a page of another site cannot make the browser do it.
    const PaymentRequest fresh = RequestPayment(TaxRecords(TaxState::Unpaid, ticket.vin).value(0));
    // ASSERT stops the test before byNumber could be built from an empty ticket number.
    ASSERT_TRUE(fresh.ok);
    const std::string byNumber = "/simulate/pay/" + fresh.dzsphm.toStdString();
    // A foreign Origin with a text/plain body is how a cross-site form post looks; it gets 403 and
    // nothing is paid.
    EXPECT_EQ(Status(Http().Post(byNumber.c_str(), {{"Origin", "http://evil.example"}}, "", "text/plain")), 403);
    EXPECT_TRUE(TaxRecords(TaxState::Paid, ticket.vin).isEmpty());
    // The same path without an Origin header is accepted and pays the new ticket.
    EXPECT_EQ(Status(Http().Post(byNumber)), 200);
    EXPECT_EQ(TaxRecords(TaxState::Paid, ticket.vin).value(0).dzsphm, fresh.dzsphm);

    // A ticket of an earlier day holds that day's late fee: out of date.
    const Ticket yesterdays = RequestQrPayment(QStringLiteral("80000.00"));
    // Moving the sandbox's day forward through the console, after a fresh login, leaves the
    // earlier ticket expired: the page shows that, a POST gets 409 and nothing is paid.
    ASSERT_EQ(Status(ConsolePost("/console/day", {{"day", "2025-03-16"}}, LogIn(kToken))), 303);
    auto expired = Http().Get(yesterdays.page.toStdString());
    EXPECT_NE(Body(expired).find("已过期"), std::string::npos) << Body(expired);
    EXPECT_EQ(Body(expired).find("确认支付"), std::string::npos);
    EXPECT_EQ(Status(Http().Post(yesterdays.page.toStdString())), 409);
    EXPECT_TRUE(TaxRecords(TaxState::Paid, yesterdays.vin).isEmpty());
}

TEST_F(WebPages, ConsoleActionsNeedTheTokensCookieFromTheConsolesOwnPages)
{
    const Ticket ticket = RequestQrPayment(QStringLiteral("120000.00"));
    const httplib::Params pay{{"ticket", ticket.payment.dzsphm.toStdString()}};

    // Without a cookie, /console answers 401 with the token form and no ticket data, and
    // /console/tables answers 403.
    auto door = Http().Get("/console");
    EXPECT_EQ(Status(door), 401);
    EXPECT_NE(Body(door).find("培训口令"), std::string::npos);
    EXPECT_EQ(Body(door).find(ticket.vin.toStdString()), std::string::npos);
    EXPECT_EQ(Status(Http().Get("/console/tables")), 403);
    // Each action without a cookie gets 403, as does a cookie with the right name whose value is
    // not the token; a wrong token gets no cookie at all.
    for (const char *action : {"/console/pay", "/console/day", "/console/reset"})
        EXPECT_EQ(Status(ConsolePost(action, pay, {})), 403) << action;
    EXPECT_EQ(Status(ConsolePost("/console/pay", pay, std::string("taxsandbox_trainer=") + kToken + "x")), 403);
    EXPECT_EQ(LogIn("class-trainer-8"), "");
    EXPECT_FALSE(Paid(ticket));

    auto login = Http().Post("/console/login", httplib::Params{{"token", kToken}});
    ASSERT_EQ(Status(login), 303);
    const std::string setCookie = login->get_header_value("Set-Cookie");
    // HttpOnly keeps scripts from reading the cookie, SameSite=Strict keeps it off requests
    // started by other sites, and Path=/console sends it only to console pages.
    for (const char *attribute : {"; HttpOnly", "; SameSite=Strict", "; Path=/console"})
        EXPECT_NE(setCookie.find(attribute), std::string::npos) << setCookie;
    const std::string cookie = setCookie.substr(0, setCookie.find(';'));

    // A page of another site cannot make the trainer's browser act.
    EXPECT_EQ(Status(ConsolePost("/console/pay", pay, cookie, "http://evil.example")), 403);
    EXPECT_FALSE(Paid(ticket));

    // With the cookie and the sandbox's own address as Origin, paying works; q and the ticket come
    // back in Location, so the console reopens on the same search with a notice.
    auto paid = ConsolePost("/console/pay", {{"ticket", pay.begin()->second}, {"q", ticket.vin.toStdString()}}, cookie,
                            sandbox_.url().toStdString());
    EXPECT_EQ(Status(paid), 303);
    EXPECT_EQ(paid->get_header_value("Location"),
              "/console?q=" + ticket.vin.toStdString() + "&notice=paid&ticket=" + ticket.payment.dzsphm.toStdString());
    EXPECT_TRUE(Paid(ticket));
    httplib::Headers withCookie{{"Cookie", cookie}};
    // Following that Location with the cookie shows the paid notice for this ticket.
    auto console = Http().Get(paid->get_header_value("Location").c_str(), withCookie);
    EXPECT_EQ(Status(console), 200);
    EXPECT_NE(Body(console).find("税票 " + ticket.payment.dzsphm.toStdString() + " 已缴款"), std::string::npos);

    // The sandbox's day, held and let go.
    EXPECT_EQ(ConsolePost("/console/day", {{"day", "2025-05-10"}}, cookie)->get_header_value("Location"), "/console?notice=day");
    EXPECT_NE(Body(Http().Get("/console/tables", withCookie)).find("<strong>2025-05-10</strong>（培训设定）"), std::string::npos);
    EXPECT_EQ(ConsolePost("/console/day", {{"day", "10.5.2025"}}, cookie)->get_header_value("Location"), "/console?notice=badday");
    EXPECT_EQ(ConsolePost("/console/day", {{"day", ""}}, cookie)->get_header_value("Location"), "/console?notice=realday");
    EXPECT_NE(Body(Http().Get("/console/tables", withCookie)).find("（实际日期）"), std::string::npos);

    // Reset: the class's work is gone, the seed is back.
    EXPECT_EQ(Status(ConsolePost("/console/reset", {}, cookie)), 303);
    EXPECT_EQ(Query(QStringLiteral("SELECT count(*) FROM declarations")), QStringLiteral("0"));
    EXPECT_EQ(Query(QStringLiteral("SELECT count(*) FROM payment_pages")), QStringLiteral("0"));
    EXPECT_EQ(Query(QStringLiteral("SELECT xm FROM persons WHERE sfzjhm = '%1'").arg(kPerson)),
              QString::fromUtf8(seed::kRegisteredPerson.xm));
    EXPECT_TRUE(TaxRecords(TaxState::Paid, ticket.vin).isEmpty());
    EXPECT_EQ(Status(Http().Get(ticket.page.toStdString())), 404);

    auto out = ConsolePost("/console/logout", {}, cookie);
    // A logout answer clears the cookie with Max-Age=0.
    EXPECT_NE(out->get_header_value("Set-Cookie").find("Max-Age=0"), std::string::npos);
}

// Started without a token and with the classroom address phones use.
class WebPagesInClass : public WebPages {
protected:
    // Builds on SandboxFlow's options, not WebPages', so no --trainer-token is passed and the
    // sandbox has to make its own token.
    QStringList sandboxOptions() const override
    {
        return SandboxFlow::sandboxOptions() + QStringList{QStringLiteral("--public-url"), QStringLiteral("http://192.0.2.10:8088/")};
    }
};

TEST_F(WebPagesInClass, TokenIsMadeAndPrintedAndCodesLeadToThePublicAddress)
{
    const QString line = sandbox_.nextLine();
    // The line must name the console address and a token of 32 lowercase hex digits.
    const auto printed = QRegularExpression(QStringLiteral("^taxsandbox trainer console (http://\\S+)/console token ([0-9a-f]{32})$"))
                             .match(line);
    ASSERT_TRUE(printed.hasMatch()) << line.toStdString();
    // The printed console address is the local one; the public URL shows up only in QR codes.
    EXPECT_EQ(printed.captured(1), sandbox_.url());
    EXPECT_NE(LogIn(printed.captured(2).toStdString()), "");

    const QString vin = SeedVehicle("cdsx = '1' AND xnyqclx = '' AND mszg = ''");
    FileNewCar(vin, QStringLiteral("100000.00"));
    const PaymentRequest payment = RequestPayment(TaxRecords(TaxState::Unpaid, vin).value(0));
    const QString address = Decode(payment.qrcodeinfo.toLatin1());
    // The QR address must start with the --public-url address and end in "/pay/" plus 32 hex
    // digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^http://192\\.0\\.2\\.10:8088/pay/[0-9a-f]{32}$")).match(address).hasMatch())
        << address.toStdString();
}

} // namespace
