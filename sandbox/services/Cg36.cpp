// "CG36": a deduction request: the tax due and the late fee accrued to
// today are taken from the taxpayer's bank account at once.
#include "sandbox/Service.h"
#include "sandbox/domain/Ledger.h"

namespace vpt::sandbox {
namespace {

// Builds every CG36 reply: FKDM 1 when no payable tax due is found, 0 once the amount was
// examined; ZT 1 for a wrong amount, 0 for success; a ticket only on success.
Answer Result(const std::string &subject, const std::string &fkdm, const std::string &zt, const std::string &text,
              const std::string &ticket = {})
{
    TaxMlWriter out;
    out.open("taxML").open("KKFK").leaves({{"FKDM", fkdm}, {"FKXX", text}}).open("KKQK");
    out.leaves({{"ZT", zt}, {"DZSPHM", ticket}}).close("KKQK").close("KKFK").close("taxML");
    return OneFileAnswer("CG36", subject, out.text(), text);
}

} // namespace

Answer HandleCg36(const ServiceRequest &request, ServiceContext &context)
{
    const std::string djxh = request.documentText("DJXH");
    const std::string nsrsbh = request.documentText("NSRSBH");
    const std::string je = request.documentText("KKS/KK/JE");
    const std::string zsxh = request.documentText("KKS/KK/ZSXH");
    auto due = FindOwnTaxDue(context, request, zsxh, nsrsbh, djxh);
    if (!due)
        return Result(nsrsbh, "1", "", "未找到该笔应缴税款。");
    Row &t = *due;
    // Only an unpaid tax due is deducted; paid and voided ones are refused with different texts.
    if (t["status"] != "unpaid")
        return Result(nsrsbh, "1", "", t["status"] == "paid" ? "该笔税款已缴纳，无需重复扣款。" : "该笔税款的申报已作废。");
    const CivilDate today = Today(context);
    const Fen amount = AmountDue(t, today);
    // JE is compared after ParseFen with the amount recomputed for today; a mismatch returns
    // before anything is written.
    if (ParseFen(je) != amount)
        return Result(nsrsbh, "0", "1", "扣款失败：扣款金额" + je + "与应缴税额（含滞纳金）" + FormatFen(amount) + "不一致。");
    // PayNow settles the tax due as a deduction for that amount and returns the ticket number
    // answered in DZSPHM.
    const std::string ticket = PayNow(context.db, t, "deduction", today, amount);
    return Result(nsrsbh, "0", "0", "扣款成功，已扣缴税款" + FormatFen(amount) + "元。", ticket);
}

} // namespace vpt::sandbox
