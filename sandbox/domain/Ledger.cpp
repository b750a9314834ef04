/*
 * Holds the ledger logic the services share: resolving taxpayers and the session's taxpayer,
 * handing out numbered counters, reading and calculating declarations, listing tax due, and
 * recording payments. Calculate checks the vehicle and buyer and then either prices a refund from
 * the earlier paid declaration or builds a TaxInput for ComputeTax. Payment has two paths: PayNow
 * issues a ticket that is paid at once, and SettlePayment pays a pending ticket only on the day it
 * was issued. Both end in MarkPaid, which stores the amount and the late fee on the tax due row.
 * Most of these functions issue several statements, so they are meant to run inside the caller's
 * transaction.
 */
#include "sandbox/domain/Ledger.h"

#include "sandbox/domain/IdNumbers.h"

#include <algorithm>
#include <cstdio>

namespace vpt::sandbox {

// Persons are searched first, then dealers, then enterprises, and the first table with a match
// decides the kind.
std::optional<Taxpayer> FindTaxpayer(SandboxDb &db, const std::string &id)
{
    if (id.empty())
        return std::nullopt;
    auto person = db.query("SELECT * FROM persons WHERE sfzjhm = ?1", {id});
    if (!person.empty()) {
        Row &p = person.front();
        // Individuals carry the system's industry "Z990" and registration type "900".
        return Taxpayer{"person", p["sfzjhm"], p["djxh"], p["sfzjlx"], p["sfzjhm"], p["xm"], p["gj_dm"], p["csrq"],
                        p["xb"], p["lxdh"], p["yzbm"], p["dz"], "Z990", "Z990", "900"};
    }
    auto dealer = db.query("SELECT * FROM dealers WHERE nsrsbh = ?1", {id});
    if (!dealer.empty()) {
        Row &d = dealer.front();
        // Dealers and enterprises use their taxpayer number as the ID number too, with fixed ID
        // type and country codes; dealers also get fixed industry and registration codes.
        return Taxpayer{"dealer", d["nsrsbh"], d["djxh"], "101", d["nsrsbh"], d["nsrmc"], "156", "", "", d["lxdh"],
                        d["yzbm"], d["dz"], "5261", "5261", "173"};
    }
    auto enterprise = db.query("SELECT * FROM enterprises WHERE nsrsbh = ?1", {id});
    if (!enterprise.empty()) {
        Row &e = enterprise.front();
        return Taxpayer{"enterprise", e["nsrsbh"], e["djxh"], "101", e["nsrsbh"], e["nsrmc"], "156", "", "", e["lxdh"],
                        e["yzbm"], e["dz"], e["hydm"], e["hydm"], e["djzclx"]};
    }
    return std::nullopt;
}

void WriteTaxpayer(TaxMlWriter &out, const Taxpayer &t)
{
    // The elements are written in this fixed order, with empty strings for fields the taxpayer
    // kind leaves blank.
    out.leaves({{"nsrsbh", t.nsrsbh}, {"djxh", t.djxh}, {"sfzjlx_dm", t.sfzjlx_dm}, {"sfzjhm", t.sfzjhm},
                {"nsrmc", t.nsrmc}, {"gj_dm", t.gj_dm}, {"csrq", t.csrq}, {"xb", t.xb}, {"lxdh", t.lxdh},
                {"yzbm", t.yzbm}, {"lxdz", t.lxdz}, {"gjhy", t.gjhy}, {"hydm", t.hydm}, {"djzclx", t.djzclx}});
}

std::string SessionTaxpayer(ServiceContext &context, const ServiceRequest &request)
{
    // SessionValid has usually cached the taxpayer already; the query covers a context where it
    // has not run.
    if (!context.sessionTaxpayer.empty())
        return context.sessionTaxpayer;
    auto rows = context.db.query("SELECT nsrsbh FROM sessions WHERE session_id = ?1", {request.param("sessionId")});
    return rows.empty() ? std::string() : rows.front()["nsrsbh"];
}

// A day set in the context overrides the clock; otherwise the tax office's day is derived from
// `now`.
CivilDate Today(const ServiceContext &context) { return context.today.value_or(CivilDate::FromEpochSeconds(context.now)); }

std::string NextNumber(SandboxDb &db, const std::string &counter, const std::string &prefix, int width)
{
    const std::string key = "counter." + counter;
    // The first use of a counter stores 1; each later use adds 1, with CAST turning the stored
    // text into a number.
    db.exec("INSERT INTO meta(key, value) VALUES (?1, '1') "
            "ON CONFLICT(key) DO UPDATE SET value = CAST(value AS INTEGER) + 1",
            {key});
    // Reads back the value that was just written; the row always exists after the upsert above.
    const std::string value = db.query("SELECT value FROM meta WHERE key = ?1", {key}).front()["value"];
    // With value "7" and width 9 the result is prefix + "000000007"; a value longer than `width`
    // is kept whole, not cut.
    return prefix + std::string(value.size() < size_t(width) ? size_t(width) - value.size() : 0, '0') + value;
}

namespace {

bool Digits(const std::string &text, size_t count)
{
    return text.size() == count && text.find_first_not_of("0123456789") == std::string::npos;
}

// A motor-vehicle sales invoice is either a tax-control paper invoice (a
// 12-digit code and an 8-digit number) or a fully digital one (no code, a
// 20-digit number), and serves one vehicle. Empty when `in` passes.
std::string InvoiceFault(SandboxDb &db, const DeclarationInput &in)
{
    const bool paper = Digits(in.invoiceCode, 12) && Digits(in.invoiceNumber, 8);
    const bool digital = in.invoiceCode.empty() && Digits(in.invoiceNumber, 20);
    if (!paper && !digital)
        return "发票代码“" + in.invoiceCode + "”、发票号码“" + in.invoiceNumber
            + "”不符合规定：机动车销售统一发票的发票代码为12位数字、发票号码为8位数字；"
              "机动车销售电子统一发票不填发票代码，发票号码为20位数字。";
    // The same invoice on another vehicle's filed declaration is refused, while filing again for
    // the same vehicle is allowed.
    if (!db.query("SELECT 1 FROM declarations WHERE fpdm = ?1 AND fphm = ?2 AND status = 'filed' AND clsbdm <> ?3 LIMIT 1",
                  {in.invoiceCode, in.invoiceNumber, in.clsbdh})
             .empty())
        return "发票号码" + in.invoiceNumber + "已用于其他车辆的申报：一张机动车销售统一发票只能申报一辆车。";
    return {};
}

std::string Text(const xml::Node *node, std::string_view path)
{
    size_t begin = 0;
    while (node) {
        // Follows the path one segment at a time: "nsrxxForm/nsrsbh" looks up nsrxxForm first,
        // then nsrsbh under it, and stops early when a step finds nothing.
        const size_t slash = path.find('/', begin);
        node = node->child(path.substr(begin, slash == std::string_view::npos ? std::string_view::npos : slash - begin));
        if (slash == std::string_view::npos)
            break;
        begin = slash + 1;
    }
    if (!node)
        return {};
    std::string text = node->text;
    const size_t first = text.find_first_not_of(" \t\r\n");
    const size_t last = text.find_last_not_of(" \t\r\n");
    // Surrounding whitespace is trimmed, so text made only of whitespace counts as empty.
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

} // namespace

DeclarationInput ReadDeclarationInput(const xml::Node &group)
{
    DeclarationInput in;
    // An empty taxpayer number falls back to the ID number field, so Calculate sees whichever the
    // buyer supplied.
    in.buyer = Text(&group, "nsrxxForm/nsrsbh");
    if (in.buyer.empty())
        in.buyer = Text(&group, "nsrxxForm/zjhm");
    in.buyerDjxh = Text(&group, "nsrxxForm/djxh");
    in.buyerName = Text(&group, "nsrxxForm/nsrmc");
    in.clsbdh = Text(&group, "clgzssbxxForm/clsbdh");
    in.gzdsx = Text(&group, "clgzssbxxForm/clgzdsxDm");
    in.mjstj = Text(&group, "clgzssbxxForm/clgzsmjstjDm");
    in.sblx = Text(&group, "clgzssbxxForm/clgzssblxDm");
    in.purchaseDate = Text(&group, "clgzssbxxForm/gzrq");
    in.dutiableValue = Text(&group, "clgzssbxxForm/gswsjg");
    in.customsDuty = Text(&group, "clgzssbxxForm/gsje");
    in.consumptionTax = Text(&group, "clgzssbxxForm/xfsse");
    in.invoiceDate = Text(&group, "fpcjGrid/fpcjGridlb/fpkjrq");
    in.invoicePrice = Text(&group, "fpcjGrid/fpcjGridlb/jdcxstyfpjg");
    in.invoiceCode = Text(&group, "fpcjGrid/fpcjGridlb/fpDm");
    in.invoiceNumber = Text(&group, "fpcjGrid/fpcjGridlb/jdcxstyfphm");
    // The invoice grid's price comes first, and the declaration form's price is used only when the
    // grid has none.
    if (in.invoicePrice.empty())
        in.invoicePrice = Text(&group, "clgzssbxxForm/jdcxstyfpjg");
    return in;
}

Calculation Calculate(ServiceContext &context, const DeclarationInput &in)
{
    Calculation calc;
    // Every calculation needs the vehicle's certificate row, which is used below to tell
    // new-energy and passenger vehicles.
    auto vehicles = context.db.query("SELECT * FROM vehicles WHERE clsbdm = ?1", {in.clsbdh});
    if (vehicles.empty()) {
        calc.error = "未找到车辆识别代码为" + in.clsbdh + "的车辆合格证信息。";
        return calc;
    }
    Row &vehicle = vehicles.front();
    if (in.buyer.empty()) {
        calc.error = "购车人纳税人识别号不能为空。";
        return calc;
    }
    // The buyer's number names the tax due and the answer files: only a
    // registered taxpayer or a number that passes its check is taken.
    if (!FindTaxpayer(context.db, in.buyer) && !ValidResidentId(in.buyer) && !ValidCreditCode(in.buyer)) {
        calc.error = "购车人纳税人识别号无效：既不是已登记的纳税人，也不是有效的身份证号码或统一社会信用代码。";
        return calc;
    }
    // The filing day always comes from the server, never from the request.
    const CivilDate filingDate = Today(context);

    // Declaration type "2" is a refund: nothing is computed anew, and the figures come from the
    // earlier paid declaration.
    calc.refund = in.sblx == "2";
    if (calc.refund) {
        // Only a filed, paid, non-refund declaration can be refunded; with several matches the
        // first row is used.
        auto paid = context.db.query(
            "SELECT d.jsjg, d.ynse, d.msjse, d.ybtse, t.paid_on, t.refunded_on FROM declarations d "
            "JOIN tax_due t ON t.declaration_id = d.id "
            "WHERE d.clsbdm = ?1 AND d.status = 'filed' AND t.status = 'paid' AND d.kind <> ?2",
            {in.clsbdh, kKindRefund});
        if (paid.empty()) {
            calc.error = "该车没有已缴纳的车辆购置税，不能申请退税。";
            return calc;
        }
        Row &p = paid.front();
        if (!p["refunded_on"].empty()) {
            calc.error = "该车已缴纳的车辆购置税已于" + p["refunded_on"] + "申报退税，不能重复退税。";
            return calc;
        }
        calc.result.taxablePrice = ParseFenOrZero(p["jsjg"]).value_or(0);
        calc.result.tax = ParseFenOrZero(p["ynse"]).value_or(0);
        calc.result.relief = ParseFenOrZero(p["msjse"]).value_or(0);
        // The tax paid, without the late fee the deduction may have carried:
        // a late fee is not tax and is not given back with it.
        calc.alreadyPaid = ParseFenOrZero(p["ybtse"]).value_or(0);
        // When the paid day cannot be parsed, the filing day stands in for it.
        const CivilDate paidOn = CivilDate::Parse(p["paid_on"]).value_or(filingDate);
        calc.result.deadline = filingDate;
        // The refund comes back as a negative balance, and the total is the same figure because a
        // refund carries no late fee.
        calc.balance = -RefundAmount(calc.alreadyPaid, paidOn, filingDate);
        calc.total = calc.balance;
        return calc;
    }

    TaxInput tax;
    // Acquisition type "2" marks an import, which is priced from customs values instead of an
    // invoice.
    tax.imported = in.gzdsx == "2";
    // An import's obligation arises on the date of the customs document,
    // which the client sends as the purchase date.
    auto invoiceDate = CivilDate::Parse(tax.imported ? in.purchaseDate : in.invoiceDate);
    if (!invoiceDate) {
        calc.error = tax.imported ? "购置日期无效。" : "发票开具日期无效。";
        return calc;
    }
    // A date after the filing day is refused; a date on the filing day itself is allowed.
    if (*invoiceDate > filingDate) {
        calc.error = std::string(tax.imported ? "购置日期" : "发票开具日期") + "不能晚于计税日期（" + filingDate.text() + "）。";
        return calc;
    }
    if (tax.imported) {
        auto value = ParseFen(in.dutiableValue);
        auto duty = ParseFenOrZero(in.customsDuty);
        auto consumption = ParseFenOrZero(in.consumptionTax);
        // The dutiable value must be positive, while an empty customs duty or consumption tax
        // counts as zero.
        if (!value || *value <= 0 || !duty || *duty < 0 || !consumption || *consumption < 0) {
            calc.error = "关税完税价格、关税或消费税金额无效。";
            return calc;
        }
        tax.dutiableValue = *value;
        tax.customsDuty = *duty;
        tax.consumptionTax = *consumption;
    } else {
        auto price = ParseFen(in.invoicePrice);
        if (!price || *price <= 0) {
            calc.error = "机动车销售统一发票不含税价格无效。";
            return calc;
        }
        tax.invoicePrice = *price;
        calc.error = InvoiceFault(context.db, in);
        if (!calc.error.empty())
            return calc;
    }
    tax.newEnergy = !vehicle["xnyqclx"].empty();
    tax.passengerCar = vehicle["passenger"] == "Y";
    // The string comparison with "06" matches only exemption conditions that sort below "06".
    tax.statutoryExempt =
        !context.db.query("SELECT 1 FROM exemptions WHERE clsbdm = ?1 AND status = 'Y' AND mjstj < '06'", {in.clsbdh})
             .empty();
    // A request claiming such an exemption condition without an approved exemption record is
    // refused until the exemption is recorded.
    if (!in.mjstj.empty() && in.mjstj < "06" && !tax.statutoryExempt) {
        calc.error = "该车尚未减免备案，请先做减免备案操作。";
        return calc;
    }
    tax.invoiceDate = *invoiceDate;
    tax.filingDate = filingDate;
    // The rest days stored in the database feed the deadline, so a deadline that falls on a
    // holiday is moved as those rows say.
    calc.result = ComputeTax(tax, context.db.restDays());
    calc.balance = calc.result.due;
    calc.total = calc.result.total;
    return calc;
}

namespace {

std::vector<Row> TaxRecords(ServiceContext &context, const ServiceRequest &request, bool paid)
{
    const std::string user = SessionTaxpayer(context, request);
    // Paid records are filtered by payment day, unpaid ones by filing day.
    const std::string dateColumn = paid ? "t.paid_on" : "d.sbrq";
    // Each empty filter matches every row through its `?n = ''` test; all rows are restricted to
    // the session's taxpayer as filer or buyer.
    return context.db.query(
        "SELECT t.*, d.sbrq, d.id AS declaration, d.gzdsx, p.created_on AS ticket_on FROM tax_due t "
        "JOIN declarations d ON d.id = t.declaration_id LEFT JOIN payments p ON p.dzsphm = t.dzsphm "
        "WHERE t.status = ?1 AND (t.filer = ?2 OR t.nsrsbh = ?2) AND (?3 = '' OR t.nsrsbh = ?3) "
        "AND (?4 = '' OR t.clsbdm = ?4) AND (?5 = '' OR " + dateColumn + " >= ?5) AND (?6 = '' OR " + dateColumn
            + " <= ?6) ORDER BY t.id",
        {paid ? "paid" : "unpaid", user, request.documentText("request/gcrsbh"), request.documentText("request/clsbh"),
         request.documentText("request/jkrqq"), request.documentText("request/jkrqz")});
}

void WriteTaxRecord(TaxMlWriter &out, Row &t, bool paid, const CivilDate &today)
{
    // Payment term: "1" within the deadline, "2" overdue.
    const std::string jkqx = t["deadline"] < today.text() && !paid ? "2" : "1";
    // Unpaid: the tax with the late fee accrued to the day of the query;
    // paid: what the payment took.
    const std::string kkse = paid ? t["kkse"] : FormatFen(AmountDue(t, today));
    // Padded to 18 characters: declaration "123" gives "10", then thirteen zeros, then "123".
    const std::string yzpzxh = "10" + std::string(16 - std::min<size_t>(16, t["declaration"].size()), '0') + t["declaration"];
    out.open(paid ? "YJSXX" : "WJSXX")
        .leaves({{"NSRSBH", t["nsrsbh"]}, {"GCRDJXH", t["djxh"]}, {"CLSBDH", t["clsbdm"]}, {"NSRMC", t["nsrmc"]},
                 {"ZSXMMC", kLevyItemName}, {"ZSXMDM", kLevyItemCode}, {"KKSE", kkse}, {"JKQX", jkqx},
                 {"PZZLDM", "000001001"}, {"SSSQQ", t["sssq"]}, {"SSSQZ", t["sssq"]}, {"ZSJGDM", t["zsjgdm"]},
                 {"SWJGDM", t["zsjgdm"]}, {"RKRQ", paid ? t["paid_on"] : ""}, {"DJZCLXDM", "900"},
                 {"SKGKDM", "0" + t["zsjgdm"].substr(0, std::min<size_t>(5, t["zsjgdm"].size())) + "0000"},
                 {"SPHM", t["sphm"]}, {"YZPZXH", yzpzxh}, {"YZPZMXXH", "1"}, {"ZSXH", t["id"]}, {"KPRQ", t["sbrq"]},
                 {"YSKMDM", "101090101"}, {"YZFSRQ", t["sbrq"]}, {"SKSXDM", "0001"}, {"ZSPMMC", kLevyItemName},
                 {"SKZLDM", "10"}, {"KKSXH", t["id"]}, {"QSSXMC", "正常申报"}, {"QQWJM", "CG06_" + t["declaration"]},
                 {"KKSJ", t["sqjkrq"]}, {"SFXYH", ""}, {"DZSPHM", paid ? t["dzsphm"] : ""}})
        .close(paid ? "YJSXX" : "WJSXX");
}

} // namespace

Answer TaxRecordsAnswer(ServiceContext &context, const ServiceRequest &request, bool paid)
{
    auto records = TaxRecords(context, request, paid);
    TaxMlWriter out;
    out.open("TaxML");
    for (Row &record : records)
        WriteTaxRecord(out, record, paid, Today(context));
    out.close("TaxML");
    return OneFileAnswer(paid ? "CG18" : "CG32", SessionTaxpayer(context, request), out.text(),
                         paid ? "已缴税信息下载成功。" : "未缴税信息下载成功。");
}

std::optional<Row> FindOwnTaxDue(ServiceContext &context, const ServiceRequest &request, const std::string &id,
                                 const std::string &nsrsbh, const std::string &djxh)
{
    // The id, buyer number and registration number must all match, so a guessed id belonging to
    // another buyer returns nothing.
    auto rows = context.db.query(
        "SELECT * FROM tax_due WHERE id = ?1 AND nsrsbh = ?2 AND djxh = ?3 AND (filer = ?4 OR nsrsbh = ?4)",
        {id, nsrsbh, djxh, SessionTaxpayer(context, request)});
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

Fen AmountDue(Row &taxDue, const CivilDate &day)
{
    const Fen tax = ParseFenOrZero(taxDue["ybtse"]).value_or(0);
    const auto deadline = CivilDate::Parse(taxDue["deadline"]);
    // Without a parsable deadline no late fee is added, and only the tax is due.
    return tax + (deadline ? LateFeeUntil(tax, *deadline, day) : 0);
}

namespace {

// The tax due settled by ticket `dzsphm` for `amount`: the late fee paid is
// what the amount holds beyond the tax.
void MarkPaid(SandboxDb &db, Row &taxDue, const std::string &dzsphm, const CivilDate &today, Fen amount)
{
    // For example, an amount of 10050 fen on a tax of 10000 fen records a late fee of 50 fen.
    const Fen fee = amount - ParseFenOrZero(taxDue["ybtse"]).value_or(0);
    db.exec("UPDATE tax_due SET status = 'paid', paid_on = ?2, dzsphm = ?3, kkse = ?4, znj = ?5 WHERE id = ?1",
            {taxDue["id"], today.text(), dzsphm, FormatFen(amount), FormatFen(fee)});
}

} // namespace

bool SettlePayment(SandboxDb &db, const std::string &dzsphm, const CivilDate &today, std::string &message)
{
    auto rows = db.query("SELECT p.status, p.created_on, p.amount, t.id, t.ybtse FROM payments p "
                         "JOIN tax_due t ON t.id = p.tax_due_id WHERE p.dzsphm = ?1",
                         {dzsphm});
    if (rows.empty() || rows.front()["status"] == "voided") {
        message = rows.empty() ? "未找到该税票。" : "该税票已作废，请重新发起缴款。";
        return false;
    }
    Row &ticket = rows.front();
    // An already paid ticket counts as success with no writes, so a repeated scan is harmless.
    if (ticket["status"] == "paid") {
        message = "该税票已缴款。";
        return true;
    }
    // The amount of a ticket holds the late fee of its day only.
    if (ticket["created_on"] != today.text()) {
        message = "该税票已过期（仅限开具当日缴款），请重新发起缴款。";
        return false;
    }
    // The ticket is marked paid before the tax due, and both writes use the same day.
    db.exec("UPDATE payments SET status = 'paid', paid_on = ?2 WHERE dzsphm = ?1", {dzsphm, today.text()});
    MarkPaid(db, ticket, dzsphm, today, ParseFenOrZero(ticket["amount"]).value_or(0));
    message = "缴款成功。";
    return true;
}

std::string PayNow(SandboxDb &db, Row &taxDue, const std::string &way, const CivilDate &today, Fen amount)
{
    // The ticket number is "3", the day as YYYYMMDD and a nine-digit counter, for example "3" +
    // YYYYMMDD + "000000012".
    const std::string dzsphm = NextNumber(db, "ticket", "3" + today.compact(), 9);
    // Pending tickets of this tax due are voided, so an old QR code can no longer be settled;
    // SettlePayment refuses voided tickets.
    db.exec("UPDATE payments SET status = 'voided' WHERE tax_due_id = ?1 AND status = 'pending'", {taxDue["id"]});
    db.exec("INSERT INTO payments(dzsphm, tax_due_id, way, status, created_on, paid_on, amount) "
            "VALUES (?1, ?2, ?3, 'paid', ?4, ?4, ?5)",
            {dzsphm, taxDue["id"], way, today.text(), FormatFen(amount)});
    // The tax due row records the new ticket and its request day before MarkPaid sets the paid
    // fields.
    db.exec("UPDATE tax_due SET sphm = ?2, sqjkrq = ?3 WHERE id = ?1", {taxDue["id"], dzsphm, today.text()});
    MarkPaid(db, taxDue, dzsphm, today, amount);
    return dzsphm;
}

} // namespace vpt::sandbox
