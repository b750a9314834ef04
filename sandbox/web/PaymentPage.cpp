/*
 * Serves one payment page per ticket. PaymentPagePath hands out a random page key, and
 * ShowPaymentPage and PayOnPaymentPage look the ticket up again by that key on every request.
 * Render draws the ticket's facts and shows the pay button only when Payable holds, and
 * StateNotice explains when the button is missing. A POST goes to SimulatePayment, and the ticket
 * is then read again so the page shows its state after the payment.
 */
#include "sandbox/web/PaymentPage.h"

#include "sandbox/RandomId.h"
#include "sandbox/domain/Ledger.h"

#include <optional>

namespace vpt::sandbox {
namespace {

constexpr char kTitle[] = "车辆购置税缴款";

std::optional<Row> FindTicket(SandboxDb &db, const std::string &key)
{
    // The left join keeps a ticket whose vehicle row is missing, leaving clpp and clxh empty. No
    // row means the key is unknown.
    auto rows = db.query(
        "SELECT p.dzsphm, p.status, p.created_on, p.paid_on, p.amount, t.nsrmc, t.nsrsbh, t.clsbdm, t.ybtse, "
        "t.deadline, v.clpp, v.clxh FROM payment_pages k JOIN payments p ON p.dzsphm = k.dzsphm "
        "JOIN tax_due t ON t.id = p.tax_due_id LEFT JOIN vehicles v ON v.clsbdm = t.clsbdm WHERE k.page_key = ?1",
        {key});
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

enum class Tone { Ok, Warn, Bad };

std::string Notice(Tone tone, const std::string &text)
{
    const char *kind = tone == Tone::Ok ? "ok" : tone == Tone::Warn ? "warn" : "bad";
    return std::string("<p class=\"notice ") + kind + "\" role=\"status\">" + HtmlEscape(text) + "</p>";
}

std::string Fact(const char *name, const std::string &value)
{
    return std::string("<dt>") + name + "</dt><dd>" + HtmlEscape(value) + "</dd>";
}

// A pending ticket is paid with its own amount, which holds the late fee
// of the day it was issued; the ledger takes it on that day only.
bool Payable(Row &ticket, const CivilDate &today)
{
    // This compares date text, so created_on must be stored in the form CivilDate::text gives. A
    // pending ticket stops being payable as soon as the sandbox day moves past its issue day.
    return ticket["status"] == "pending" && ticket["created_on"] == today.text();
}

WebAnswer Render(int status, Row &ticket, const CivilDate &today, const std::string &notice)
{
    const bool payable = Payable(ticket, today);
    // The late fee shown is amount minus tax, and a missing or unparsable figure counts as zero.
    const Fen amount = ParseFenOrZero(ticket["amount"]).value_or(0);
    const Fen tax = ParseFenOrZero(ticket["ybtse"]).value_or(0);
    std::string vehicle = ticket["clpp"];
    // Brand and model are joined with one space, and no stray space is left when either is empty.
    if (!ticket["clxh"].empty())
        vehicle += (vehicle.empty() ? "" : " ") + ticket["clxh"];

    // notice is markup that Notice has already escaped.
    std::string body = "<main class=\"pay\"><h1>" + std::string(kTitle) + "</h1>" + notice + "<dl class=\"facts\">";
    body += Fact("纳税人", ticket["nsrmc"]);
    body += Fact("纳税人识别号", ticket["nsrsbh"]);
    body += Fact("车辆", vehicle);
    body += Fact("车辆识别代码", ticket["clsbdm"]);
    body += Fact("电子税票号码", ticket["dzsphm"]);
    body += Fact("缴款期限", ticket["deadline"]);
    body += Fact("税款", FormatFen(tax) + " 元");
    body += Fact("滞纳金", FormatFen(amount - tax) + " 元");
    body += "</dl><p class=\"amount\">";
    // Paid tickets get the paid label; the others name the issue day up to which the amount's late
    // fee runs.
    body += ticket["status"] == "paid" ? std::string("缴款金额")
                                       : "应缴金额（含截至 " + HtmlEscape(ticket["created_on"]) + " 的滞纳金）";
    body += "<strong>" + HtmlEscape(FormatFen(amount)) + " 元</strong></p>";
    if (payable) {
        // The form has no action, so it posts back to the same /pay/ URL, where PayOnPaymentPage
        // checks the ticket again.
        body += "<form method=\"post\"><button type=\"submit\" class=\"primary\">确认支付</button></form>"
                "<p class=\"hint\">这是税务沙箱的模拟缴款，不会发生真实扣款。</p>";
    }
    body += "</main>";
    return WebAnswer::Page(status, HtmlPage(kTitle, body));
}

std::string StateNotice(Row &ticket, const CivilDate &today)
{
    // The checks run in order: paid, then voided, then expired. A payable ticket gets no notice.
    if (ticket["status"] == "paid")
        return Notice(Tone::Ok, "该税票已缴款（缴款日期 " + ticket["paid_on"] + "），无需重复支付。");
    if (ticket["status"] == "voided")
        return Notice(Tone::Bad, "该税票已作废，不能缴款。请在客户端重新发起缴款。");
    if (!Payable(ticket, today))
        return Notice(Tone::Warn, "该税票仅限开具当日（" + ticket["created_on"] + "）缴款，已过期。请在客户端重新发起缴款。");
    return {};
}

WebAnswer NotFound()
{
    return WebAnswer::Page(404, HtmlPage(kTitle, "<main class=\"pay\"><h1>" + std::string(kTitle) + "</h1>"
                                                     + Notice(Tone::Bad, "未找到该缴款页面，请在客户端重新发起缴款，再扫描新的二维码。")
                                                     + "</main>"));
}

} // namespace

std::string PaymentPagePath(SandboxDb &db, const std::string &dzsphm)
{
    // An existing key is reused, so repeated calls for one ticket return the same path. Otherwise
    // a new random key is stored.
    auto rows = db.query("SELECT page_key FROM payment_pages WHERE dzsphm = ?1", {dzsphm});
    if (!rows.empty())
        return "/pay/" + rows.front()["page_key"];
    const std::string key = RandomId();
    db.exec("INSERT INTO payment_pages(page_key, dzsphm) VALUES (?1, ?2)", {key, dzsphm});
    return "/pay/" + key;
}

WebAnswer ShowPaymentPage(ServiceContext &context, const std::string &key)
{
    auto ticket = FindTicket(context.db, key);
    if (!ticket)
        return NotFound();
    return Render(200, *ticket, Today(context), StateNotice(*ticket, Today(context)));
}

WebAnswer PayOnPaymentPage(ServiceContext &context, const std::string &key)
{
    auto ticket = FindTicket(context.db, key);
    if (!ticket)
        return NotFound();
    if ((*ticket)["status"] != "pending")
        return Render((*ticket)["status"] == "paid" ? 200 : 409, *ticket, Today(context), StateNotice(*ticket, Today(context)));
    std::string message;
    const bool paid = SimulatePayment(context, (*ticket)["dzsphm"], message);
    // The ticket is read again so the page shows its state after the payment; if the row is gone
    // the answer is 404.
    auto now = FindTicket(context.db, key);
    if (!now)
        return NotFound();
    // The ledger's message becomes the notice, Ok on success, and Bad with 409 on refusal.
    return Render(paid ? 200 : 409, *now, Today(context), Notice(paid ? Tone::Ok : Tone::Bad, message));
}

} // namespace vpt::sandbox
