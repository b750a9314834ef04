// "CG06": the filing. Accepted (FKDM "0") only after a calculation whose
// figures the filing repeats; it records the declaration and, unless
// nothing is due, the tax due that payment management downloads (CG32).
#include "sandbox/Service.h"
#include "sandbox/domain/Ledger.h"

namespace vpt::sandbox {
namespace {

// Every filing answer goes through here: FKDM code, FKXX text, and SBXH holding the declaration
// id, which is empty except on success.
Answer Feedback(const std::string &subject, const std::string &code, const std::string &text, const std::string &number = {})
{
    TaxMlWriter out;
    out.open("taxML").open("SBFK").leaves({{"FKDM", code}, {"FKXX", text}, {"SBXH", number}}).close("SBFK").close("taxML");
    return OneFileAnswer("CG06", subject, out.text(), text);
}

} // namespace

Answer HandleCg06(const ServiceRequest &request, ServiceContext &context)
{
    // Walks clgzssbywbw, then body, then clgzssb; a missing document or any missing level gives
    // BADREQUEST.
    const xml::Node *group = request.document ? request.document->child("clgzssbywbw") : nullptr;
    group = group && group->child("body") ? group->child("body")->child("clgzssb") : nullptr;
    if (!group)
        return Answer::Refuse("BADREQUEST", "申报报文缺少申报表（clgzssb）。");
    const DeclarationInput input = ReadDeclarationInput(*group);
    const std::string filer = SessionTaxpayer(context, request);
    // Answer files are named after the buyer, or after the VIN when the filing names no buyer.
    const std::string subject = input.buyer.empty() ? input.clsbdh : input.buyer;

    // A calculation stored for this VIN by this same filer must exist.
    auto calculations = context.db.query("SELECT * FROM calculations WHERE clsbdm = ?1 AND filer = ?2", {input.clsbdh, filer});
    if (calculations.empty())
        return Feedback(subject, "1", "该车尚未计税，请先【计税】。");
    Row &calc = calculations.front();
    // Calculated again today: a calculation of an earlier day carries that
    // day's late fee and no longer matches.
    const Calculation now = Calculate(context, input);
    if (!now.error.empty())
        return Feedback(subject, "1", now.error);
    const xml::Node *sums = group->child("clgzssbhzxxForm");
    const std::string sentTax = sums ? sums->childText("ynse") : std::string();
    const std::string sentTotal = sums ? sums->childText("yjjhj") : std::string();
    // Refused when the stored buyer differs, when the stored total differs from today's
    // recalculated total in fen, or when the sent ynse or yjjhj parses to a different amount than
    // the stored one.
    if (calc["buyer"] != input.buyer || calc["yjjhj"] != FormatFen(now.total)
        || ParseFen(sentTax) != ParseFen(calc["ynse"]) || ParseFen(sentTotal) != ParseFen(calc["yjjhj"]))
        return Feedback(subject, "1", "申报数据与计税结果不一致，请重新【计税】后再申报。");

    const bool exemptWindow = request.documentText("SBCgsSaveAffixVO/msbz") == "ms1" && !now.refund;
    // Refund wins over exempt, exempt over new car; the query below refuses a new filing if a
    // filed non-refund declaration exists, and a refund if a filed refund exists.
    const std::string kind = now.refund ? kKindRefund : exemptWindow ? kKindExempt : kKindNewCar;
    // A vehicle is declared once; a refund once more after that.
    if (!context.db.query("SELECT 1 FROM declarations WHERE clsbdm = ?1 AND status = 'filed' AND (kind = ?2) = CAST(?3 AS INTEGER)",
                          {input.clsbdh, kKindRefund, now.refund ? "1" : "0"})
             .empty())
        return Feedback(subject, "2", now.refund ? "该车已申报退税，不能重复申报。" : "该车已经申报，无需重复申报。");

    // The hall code comes from the document, or from the package parameter swjgdm when the
    // document has none.
    std::string hall = request.documentText("SBCgsSaveAffixVO/zsjgDm");
    if (hall.empty())
        hall = request.packageParam("swjgdm");
    const CivilDate today = Today(context);
    const TaxResult &r = now.result;
    // An empty gzdsx is stored as "1"; with gzdsx "2" the invoice code and number are stored
    // empty; the serialized form group becomes the document that CG05 returns.
    context.db.exec(
        "INSERT INTO declarations(clsbdm, kind, status, filer, buyer, buyer_djxh, buyer_nsrmc, gzdsx, sbrq, jsjg, ynse, "
        "msjse, ybtse, znj, yjjhj, deadline, zsjgdm, fpdm, fphm, document) "
        "VALUES (?1, ?2, 'filed', ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19)",
        {input.clsbdh, kind, filer, input.buyer, input.buyerDjxh, input.buyerName, input.gzdsx.empty() ? "1" : input.gzdsx,
         today.text(), FormatFen(r.taxablePrice), FormatFen(r.tax), FormatFen(r.relief), FormatFen(now.balance),
         FormatFen(r.lateFee), FormatFen(now.total), r.deadline.text(), hall,
         input.gzdsx == "2" ? "" : input.invoiceCode, input.gzdsx == "2" ? "" : input.invoiceNumber, Serialize(*group)});
    // last_insert_rowid is read right after the insert on the same database, giving the
    // declaration id used for tax_due and SBXH.
    const std::string id = context.db.query("SELECT last_insert_rowid() AS id").front()["id"];
    // A refund marks the paid tax due of this VIN's earlier filed declarations as refunded today,
    // and gets no tax_due row of its own.
    if (now.refund) {
        // The paid tax is refunded once.
        context.db.exec("UPDATE tax_due SET refunded_on = ?2 WHERE status = 'paid' AND declaration_id IN "
                        "(SELECT id FROM declarations WHERE clsbdm = ?1 AND status = 'filed' AND kind <> ?3)",
                        {input.clsbdh, today.text(), kKindRefund});
    }
    if (!now.refund) {
        // Nothing due (an exempt vehicle) counts as settled on filing.
        const bool settled = now.total <= 0;
        // A settled filing is stored as paid today with its late fee; an unpaid one stores znj
        // "0.00". ybtse holds the balance and kkse the total.
        context.db.exec(
            "INSERT INTO tax_due(declaration_id, nsrsbh, djxh, nsrmc, clsbdm, filer, ybtse, kkse, znj, deadline, sssq, "
            "zsjgdm, status, paid_on) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14)",
            {id, input.buyer, input.buyerDjxh, input.buyerName, input.clsbdh, filer, FormatFen(now.balance),
             FormatFen(now.total), settled ? FormatFen(r.lateFee) : "0.00", r.deadline.text(), today.text(), hall,
             settled ? "paid" : "unpaid", settled ? today.text() : ""});
    }
    // The calculation is used up, so filing again needs a new calculation.
    context.db.exec("DELETE FROM calculations WHERE clsbdm = ?1 AND filer = ?2", {input.clsbdh, filer});
    return Feedback(subject, "0", "申报成功。", id);
}

} // namespace vpt::sandbox
