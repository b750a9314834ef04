/*
 * Builds the trainer console's HTML: five searchable lists read from the sandbox database, the
 * page around them with its day, reset and search forms, the login form, and the three actions.
 * Each list runs one SQL query filtered by Matching and capped by kLimit, turns rows into Cells
 * whose text passes through HtmlEscape, and hands them to Section, which writes the table and its
 * count. The actions return notice keys, and a later ConsolePage call turns a key into text
 * through NoticeText. The keys returned by ConsolePay, ConsoleSetDay and ConsoleReset must
 * therefore match NoticeText's branches.
 */
#include "sandbox/web/Console.h"

#include "sandbox/domain/Ledger.h"
#include "sandbox/web/Html.h"

#include <map>
#include <vector>

namespace vpt::sandbox {
namespace {

// A classroom's work fits; beyond it the search narrows the list.
constexpr size_t kMaxRows = 200;

// One cell's markup; every value goes through HtmlEscape here.
struct Cell {
    // Markup ready to place inside a td; Section inserts it without escaping again.
    std::string html;
    // Marks amount cells, which Section writes with the num class.
    bool number = false;
};

// Text and Amount both escape exactly once and differ only in the number flag.
Cell Text(const std::string &value) { return {HtmlEscape(value)}; }
Cell Amount(const std::string &value) { return {HtmlEscape(value), true}; }

Cell State(const std::string &state, const std::map<std::string, const char *> &names)
{
    // The state goes escaped into a state- CSS class and is shown by its label from names; a state
    // missing from the map shows as stored, so "pending" against a map of only filed and voided
    // shows "pending".
    const auto name = names.find(state);
    return {"<span class=\"state-" + HtmlEscape(state) + "\">"
            + HtmlEscape(name == names.end() ? state : std::string(name->second)) + "</span>"};
}

std::string Section(const char *id, const char *title, const std::vector<const char *> &columns,
                    const std::vector<std::vector<Cell>> &rows)
{
    // Rendering stops at kMaxRows even though the queries fetch one row more.
    const size_t shown = std::min(rows.size(), kMaxRows);
    // The heading count is exact up to kMaxRows: with 150 rows it reads 150, and with the 201 the
    // limit allows it reads 超过 200. id and title go in raw, so callers pass fixed text only.
    std::string html = std::string("<section aria-labelledby=\"h-") + id + "\"><h2 id=\"h-" + id + "\">" + title + "（"
        + (rows.size() > kMaxRows ? "超过 " + std::to_string(kMaxRows) : std::to_string(rows.size())) + "）</h2>";
    // An empty list keeps its heading, with a count of 0, but gets no table.
    if (rows.empty())
        return html + "<p class=\"empty\">没有记录。</p></section>";
    html += std::string("<div class=\"scroll\"><table id=\"") + id + "\"><thead><tr>";
    for (const char *column : columns)
        html += std::string("<th scope=\"col\">") + column + "</th>";
    html += "</tr></thead><tbody>";
    for (size_t r = 0; r < shown; ++r) {
        html += "<tr>";
        for (const Cell &cell : rows[r])
            html += (cell.number ? "<td class=\"num\">" : "<td>") + cell.html + "</td>";
        html += "</tr>";
    }
    html += "</tbody></table></div>";
    // The hint appears only when the extra fetched row shows there are more.
    if (rows.size() > kMaxRows)
        html += "<p class=\"hint\">仅显示前 " + std::to_string(kMaxRows) + " 条，请用搜索缩小范围。</p>";
    return html + "</section>";
}

// `columns` joined for the search; the search is ASCII case-blind, so a
// VIN typed in lower case still finds its vehicle.
std::string Matching(const std::string &columns)
{
    // An empty search makes the first branch true, so every row matches. Otherwise ?1 is looked
    // for as a substring of the joined columns. SQLite's built-in upper() folds only ASCII
    // letters, so Chinese text matches only as typed. The '|' between columns stops a match
    // running across two columns unless the search itself holds '|'. The columns text is pasted
    // into the SQL, so it must be a fixed expression; the search travels only as the bound
    // parameter.
    return "(?1 = '' OR instr(upper(" + columns + "), upper(?1)) > 0)";
}

// One row beyond kMaxRows, so Section can tell a list of exactly 200 from a longer one.
const std::string kLimit = " LIMIT " + std::to_string(kMaxRows + 1);

std::string Taxpayers(SandboxDb &db, const std::string &search)
{
    // The three taxpayer tables are unioned into one shape. sort puts persons, then enterprises,
    // then dealers, each ordered by id, and the limit caps the union as a whole. Since kind is
    // part of the searched text, searching a kind's label lists every taxpayer of that kind.
    auto rows = db.query("SELECT * FROM (SELECT 1 AS sort, '自然人' AS kind, xm AS name, sfzjhm AS id, djxh, lxdh FROM persons "
                         "UNION ALL SELECT 2, '企业', nsrmc, nsrsbh, djxh, lxdh FROM enterprises "
                         "UNION ALL SELECT 3, '经销商', nsrmc, nsrsbh, djxh, lxdh FROM dealers) WHERE "
                             + Matching("name || '|' || id || '|' || djxh || '|' || kind") + " ORDER BY sort, id" + kLimit,
                         {search});
    std::vector<std::vector<Cell>> cells;
    for (Row &r : rows)
        cells.push_back({Text(r["kind"]), Text(r["name"]), Text(r["id"]), Text(r["djxh"]), Text(r["lxdh"])});
    return Section("taxpayers", "纳税人", {"类型", "名称", "纳税人识别号", "登记序号", "联系电话"}, cells);
}

std::string Filings(SandboxDb &db, const std::string &search)
{
    // Newest filing first, by id.
    auto rows = db.query("SELECT * FROM declarations WHERE "
                             + Matching("id || '|' || clsbdm || '|' || buyer || '|' || buyer_nsrmc || '|' || filer")
                             + " ORDER BY id DESC" + kLimit,
                         {search});
    // Kind codes map to labels; an unknown kind is shown as stored.
    static const std::map<std::string, const char *> kinds = {
        {kKindNewCar, "新车"}, {kKindExempt, "免税"}, {kKindRefund, "退税"}};
    std::vector<std::vector<Cell>> cells;
    for (Row &r : rows) {
        const auto kind = kinds.find(r["kind"]);
        cells.push_back({Text(r["id"]), Text(kind == kinds.end() ? r["kind"] : kind->second), Text(r["clsbdm"]),
                         Text(r["buyer_nsrmc"]), Text(r["buyer"]), Text(r["filer"]), Text(r["sbrq"]), Amount(r["jsjg"]),
                         Amount(r["ynse"]), Amount(r["msjse"]), Amount(r["yjjhj"]),
                         State(r["status"], {{"filed", "已申报"}, {"voided", "已作废"}})});
    }
    return Section("filings", "申报",
                   {"申报序号", "类型", "车辆识别代码", "购车人", "购车人识别号", "申报人", "申报日期", "计税价格",
                    "应纳税额", "减免税额", "应缴合计", "状态"},
                   cells);
}

std::string TaxDue(ServiceContext &context, const std::string &search)
{
    auto rows = context.db.query("SELECT * FROM tax_due t WHERE "
                                     + Matching("t.id || '|' || t.clsbdm || '|' || t.nsrsbh || '|' || t.nsrmc || '|' || "
                                                "t.filer || '|' || t.sphm || '|' || t.dzsphm")
                                     + " ORDER BY t.id DESC" + kLimit,
                                 {search});
    std::vector<std::vector<Cell>> cells;
    for (Row &r : rows) {
        // Unpaid: the late fee runs to the sandbox's day; paid: what the payment took.
        const Fen amount = r["status"] == "paid" ? ParseFenOrZero(r["kkse"]).value_or(0) : AmountDue(r, Today(context));
        const Fen tax = ParseFenOrZero(r["ybtse"]).value_or(0);
        // The late-fee column is derived as amount minus tax: with tax 1000 and amount 1012 it
        // shows 12.
        cells.push_back({Text(r["id"]), Text(r["nsrmc"]), Text(r["nsrsbh"]), Text(r["clsbdm"]), Amount(FormatFen(tax)),
                         Amount(FormatFen(amount - tax)), Amount(FormatFen(amount)), Text(r["deadline"]),
                         State(r["status"], {{"unpaid", "未缴"}, {"paid", "已缴"}, {"voided", "已作废"}}),
                         Text(r["paid_on"]), Text(r["status"] == "paid" ? r["dzsphm"] : r["sphm"])});
    }
    return Section("taxdue", "应缴税款",
                   {"序号", "购车人", "购车人识别号", "车辆识别代码", "税款", "滞纳金", "合计", "缴款期限", "状态",
                    "缴款日期", "电子税票号码"},
                   cells);
}

std::string Tickets(SandboxDb &db, const std::string &search)
{
    // Each payment is joined to its tax due for the buyer and vehicle. The left join keeps
    // payments that have no payment page yet, leaving page_key empty. Ordered by rowid, latest
    // insert first.
    auto rows = db.query("SELECT p.*, t.nsrmc, t.nsrsbh, t.clsbdm, k.page_key FROM payments p "
                         "JOIN tax_due t ON t.id = p.tax_due_id LEFT JOIN payment_pages k ON k.dzsphm = p.dzsphm WHERE "
                             + Matching("p.dzsphm || '|' || t.clsbdm || '|' || t.nsrsbh || '|' || t.nsrmc")
                             + " ORDER BY p.rowid DESC" + kLimit,
                         {search});
    std::vector<std::vector<Cell>> cells;
    for (Row &r : rows) {
        // Rows that are not pending get a dash and no form.
        Cell action{"—"};
        if (r["status"] == "pending") {
            // The form carries the ticket number and the current search, both escaped because they
            // sit in attribute values, so the answer to the pay action can return to the same
            // filtered view.
            action.html = "<form method=\"post\" action=\"/console/pay\"><input type=\"hidden\" name=\"ticket\" value=\""
                + HtmlEscape(r["dzsphm"]) + "\"><input type=\"hidden\" name=\"q\" value=\"" + HtmlEscape(search)
                + "\"><button type=\"submit\" aria-label=\"缴款：税票 " + HtmlEscape(r["dzsphm"]) + "\">缴款</button>";
            // The link to the buyer's payment page appears only once a page key exists for this
            // ticket.
            if (!r["page_key"].empty())
                action.html += " <a href=\"/pay/" + HtmlEscape(r["page_key"]) + "\" target=\"_blank\" rel=\"noopener\">缴款页面</a>";
            action.html += "</form>";
        }
        cells.push_back({Text(r["dzsphm"]), Text(r["nsrmc"]), Text(r["clsbdm"]), Amount(r["amount"]),
                         Text(r["way"] == "qr" ? "二维码" : r["way"] == "deduction" ? "扣款" : r["way"]),
                         State(r["status"], {{"pending", "待缴款"}, {"paid", "已缴款"}, {"voided", "已作废"}}),
                         Text(r["created_on"]), Text(r["paid_on"]), action});
    }
    return Section("tickets", "税票",
                   {"电子税票号码", "购车人", "车辆识别代码", "金额", "方式", "状态", "开具日期", "缴款日期", "操作"}, cells);
}

std::string Certificates(SandboxDb &db, const std::string &search)
{
    // Certificates are joined to their tax due for the buyer's name and number, latest insert
    // first.
    auto rows = db.query("SELECT c.*, t.nsrmc, t.nsrsbh FROM certificates c JOIN tax_due t ON t.id = c.tax_due_id WHERE "
                             + Matching("c.wszmhm || '|' || c.clsbdm || '|' || t.nsrsbh || '|' || t.nsrmc")
                             + " ORDER BY c.rowid DESC" + kLimit,
                         {search});
    std::vector<std::vector<Cell>> cells;
    for (Row &r : rows) {
        cells.push_back({Text(r["wszmhm"]), Text(r["clsbdm"]), Text(r["nsrmc"]), Text(r["nsrsbh"]),
                         State(r["status"], {{"issued", "已开具"}, {"voided", "已作废"}}), Text(r["ffrq"])});
    }
    return Section("certificates", "完税证明", {"完税证明号码", "车辆识别代码", "购车人", "购车人识别号", "状态", "发放日期"},
                   cells);
}

std::string NoticeText(ServiceContext &context, const std::string &notice, const std::string &ticket)
{
    // ticket and the day text go in unescaped here because ConsolePage escapes the whole text
    // once. An empty or unknown notice gives empty text, which ConsolePage skips.
    if (notice == "paid")
        return "税票 " + ticket + " 已缴款。";
    if (notice == "payrefused")
        return "税票 " + ticket + " 未能缴款：它已作废、已过期或不存在，请看税票列表中的状态。";
    if (notice == "day")
        return "沙箱日期已设为 " + Today(context).text() + "。";
    if (notice == "realday")
        return "沙箱日期已恢复为实际日期。";
    if (notice == "badday")
        return "日期应写作 YYYY-MM-DD，例如 2026-03-15。";
    if (notice == "reset")
        return "沙箱已重置为初始数据。";
    return {};
}

std::string HiddenSearch(const std::string &search)
{
    // Each action form repeats the search in this field so the action's answer can lead back to
    // the same view.
    return "<input type=\"hidden\" name=\"q\" value=\"" + HtmlEscape(search) + "\">";
}

} // namespace

std::string ConsoleLists(ServiceContext &context, const SandboxClock &clock, const std::string &search)
{
    // The date text comes from the context and the marker from the clock, so the context must be
    // built from this clock for the two to agree.
    std::string html = "<p class=\"day\" id=\"sandbox-day\">沙箱日期：<strong>" + HtmlEscape(Today(context).text())
        + "</strong>" + (clock.trainerDay() ? "（培训设定）" : "（实际日期）") + "</p>";
    // All five lists share the one search string.
    html += Taxpayers(context.db, search);
    html += Filings(context.db, search);
    html += TaxDue(context, search);
    html += Tickets(context.db, search);
    html += Certificates(context.db, search);
    return html;
}

std::string ConsolePage(ServiceContext &context, const SandboxClock &clock, const std::string &search,
                        const std::string &notice, const std::string &ticket)
{
    std::string body = "<main class=\"console\"><div class=\"bar\"><h1>税务沙箱培训控制台</h1>"
                       "<form method=\"post\" action=\"/console/logout\"><button type=\"submit\">退出</button></form></div>";
    const std::string text = NoticeText(context, notice, ticket);
    // payrefused and badday use the bad class; every other known notice uses ok.
    if (!text.empty())
        body += std::string("<p class=\"notice ") + (notice == "payrefused" || notice == "badday" ? "bad" : "ok")
            + "\" role=\"status\">" + HtmlEscape(text) + "</p>";
    // The day field is prefilled with the held day, or empty while the real date is in use. The
    // second form posts an empty day, which ConsoleSetDay treats as releasing the hold.
    body += "<div class=\"controls\">"
            "<form method=\"post\" action=\"/console/day\" class=\"keeps-search\"><label for=\"day\">沙箱日期</label>"
            "<input id=\"day\" name=\"day\" inputmode=\"numeric\" placeholder=\"YYYY-MM-DD\" size=\"12\" value=\""
        + HtmlEscape(clock.trainerDay() ? clock.trainerDay()->text() : std::string()) + "\">" + HiddenSearch(search)
        + "<button type=\"submit\">设定日期</button></form>"
          "<form method=\"post\" action=\"/console/day\" class=\"keeps-search\"><input type=\"hidden\" name=\"day\" value=\"\">"
        + HiddenSearch(search)
        + "<button type=\"submit\">恢复实际日期</button></form>"
          "<form method=\"post\" action=\"/console/reset\" id=\"reset\" class=\"keeps-search\">"
        + HiddenSearch(search)
        + "<button type=\"submit\">重置为初始数据</button></form></div>"
          "<form method=\"get\" action=\"/console\" role=\"search\" class=\"search\"><label for=\"q\">搜索</label>"
          "<input type=\"search\" id=\"q\" name=\"q\" value=\""
        + HtmlEscape(search)
        + "\" placeholder=\"车辆识别代码、纳税人识别号、名称或税票号码\"><button type=\"submit\">搜索</button></form>"
          "<p class=\"hint\" id=\"refresh-status\" aria-live=\"polite\">列表每 3 秒自动刷新。</p>"
          "<div id=\"tables\">"
        + ConsoleLists(context, clock, search) + "</div></main>";
    // Unlike the login form, the console page loads console.js.
    return HtmlPage("税务沙箱培训控制台", body, "console.js");
}

std::string ConsoleLogin(bool refused)
{
    std::string body = "<main class=\"login\"><h1>税务沙箱培训控制台</h1>";
    if (refused)
        body += "<p class=\"notice bad\" role=\"alert\">口令不正确，请核对启动沙箱时显示的培训口令。</p>";
    body += "<form method=\"post\" action=\"/console/login\"><label for=\"token\">培训口令</label>"
            "<input id=\"token\" name=\"token\" type=\"password\" autocomplete=\"current-password\" required>"
            "<button type=\"submit\" class=\"primary\">进入控制台</button></form>"
            "<p class=\"hint\">口令在沙箱启动时与监听地址一同显示（或由 --trainer-token 指定）。</p></main>";
    return HtmlPage("税务沙箱培训控制台", body);
}

std::string ConsolePay(ServiceContext &context, const std::string &dzsphm)
{
    std::string message;
    // SimulatePayment's message is not passed on; any refusal becomes the one payrefused notice.
    return SimulatePayment(context, dzsphm, message) ? "paid" : "payrefused";
}

std::string ConsoleSetDay(SandboxClock &clock, const std::string &day)
{
    if (day.empty()) {
        // Clearing the held day lets the clock follow the real date again.
        clock.setTrainerDay(std::nullopt);
        return "realday";
    }
    const auto parsed = CivilDate::Parse(day);
    // An unparsable or impossible date such as 2026-02-30 returns before setting anything, so a
    // held day stays as it was.
    if (!parsed)
        return "badday";
    clock.setTrainerDay(parsed);
    return "day";
}

std::string ConsoleReset(SandboxDb &db)
{
    // The tests expect the seed rows back, added rows and the counter gone, schema_version kept
    // and sessions still valid.
    db.resetToSeed();
    return "reset";
}

} // namespace vpt::sandbox
