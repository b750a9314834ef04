// "CG31": a payment request. Issues (or repeats, the same day) a pending
// ticket for the tax due with the late fee accrued to today, and answers a
// QR code whose content is the ticket's payment page on the sandbox; paying
// there (or POST /simulate/pay/<ticket>) the same day pays the ticket.
#include "sandbox/Service.h"
#include "sandbox/domain/Ledger.h"
#include "sandbox/domain/QrImage.h"
#include "sandbox/web/PaymentPage.h"

namespace vpt::sandbox {
namespace {

Answer Refusal(const std::string &subject, const std::string &text)
{
    TaxMlWriter out;
    out.open("taxML").leaves({{"sfcg", "N"}, {"fkxx", text}, {"kksj", ""}}).close("taxML");
    return OneFileAnswer("CG31", subject, out.text(), text);
}

} // namespace

Answer HandleCg31(const ServiceRequest &request, ServiceContext &context)
{
    const std::string nsrsbh = request.documentText("nsrsbh");
    const std::string djxh = request.documentText("djxh");
    const std::string zsxh = request.documentText("zsxh");
    const std::string je = request.documentText("je");
    auto due = FindOwnTaxDue(context, request, zsxh, nsrsbh, djxh);
    if (!due)
        return Refusal(nsrsbh, "未找到该笔应缴税款。");
    Row &t = *due;
    if (t["status"] != "unpaid")
        return Refusal(nsrsbh, t["status"] == "paid" ? "该笔税款已缴纳，无需重复缴款。" : "该笔税款的申报已作废。");
    const CivilDate today = Today(context);
    const std::string amount = FormatFen(AmountDue(t, today));
    if (ParseFen(je) != ParseFen(amount))
        return Refusal(nsrsbh, "缴款金额" + je + "与应缴税额（含滞纳金）" + amount + "不一致。");

    std::string dzsphm = t["sphm"];
    auto pending = context.db.query("SELECT 1 FROM payments WHERE dzsphm = ?1 AND status = 'pending' AND created_on = ?2",
                                    {dzsphm, today.text()});
    if (dzsphm.empty() || pending.empty()) {
        // A ticket of an earlier day holds that day's late fee: replaced.
        context.db.exec("UPDATE payments SET status = 'voided' WHERE tax_due_id = ?1 AND status = 'pending'", {t["id"]});
        dzsphm = NextNumber(context.db, "ticket", "3" + today.compact(), 9);
        context.db.exec("INSERT INTO payments(dzsphm, tax_due_id, way, status, created_on, amount) "
                        "VALUES (?1, ?2, 'qr', 'pending', ?3, ?4)",
                        {dzsphm, t["id"], today.text(), amount});
        context.db.exec("UPDATE tax_due SET sphm = ?2, sqjkrq = ?3 WHERE id = ?1", {t["id"], dzsphm, today.text()});
    }
    const std::string url = context.baseUrl + PaymentPagePath(context.db, dzsphm);
    const std::string picture = QrPictureBase64(url, PictureFormat::Jpeg);
    if (picture.empty())
        return Answer::Refuse("ERROR", "缴款二维码生成失败，请稍后重试。");
    TaxMlWriter out;
    out.open("taxML")
        .leaves({{"sfcg", "Y"}, {"fkxx", "缴款请求成功。"}, {"kksj", today.text()}})
        .open("kkxx")
        .leaves({{"qrcodeinfo", picture},
                 {"tsxx", "请使用手机银行扫描二维码缴纳税款" + amount + "元，当日有效。"},
                 {"dzsphm", dzsphm}, {"je", amount}, {"url", url}})
        .close("kkxx")
        .close("taxML");
    return OneFileAnswer("CG31", nsrsbh, out.text(), "缴款请求成功。");
}

} // namespace vpt::sandbox
