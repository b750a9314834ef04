// "CG04": voids a filed declaration whose tax is not paid yet; its tax due
// and any pending ticket go with it.
#include "sandbox/Service.h"
#include "sandbox/domain/Ledger.h"

namespace vpt::sandbox {

Answer HandleCg04(const ServiceRequest &request, ServiceContext &context)
{
    const std::string gcrsbh = request.documentText("request/gcrsbh");
    const std::string cjh = request.documentText("request/cjh");
    const std::string user = SessionTaxpayer(context, request);
    // LEFT JOIN keeps declarations with no tax_due row, such as refunds, with an empty due. The
    // buyer must equal gcrsbh, and the session user must be the filer or the buyer.
    auto rows = context.db.query(
        "SELECT d.id, t.status AS due FROM declarations d LEFT JOIN tax_due t ON t.declaration_id = d.id "
        "WHERE d.clsbdm = ?1 AND d.status = 'filed' AND d.buyer = ?2 AND (d.filer = ?3 OR d.buyer = ?3)",
        {cjh, gcrsbh, user});
    if (rows.empty())
        return Answer::Refuse("NOTFOUND", "未找到车辆" + cjh + "已申报成功的申报信息。");
    // Only a paid tax stops the void; an unpaid, voided or absent one lets it go on.
    if (rows.front()["due"] == "paid")
        return Answer::Refuse("PAID", "该车税款已缴纳，不能作废申报。");
    const std::string id = rows.front()["id"];
    // Voids the declaration, then only its pending payments (paid ones stay), then its tax due,
    // clearing the ticket number there.
    context.db.exec("UPDATE declarations SET status = 'voided' WHERE id = ?1", {id});
    context.db.exec("UPDATE payments SET status = 'voided' WHERE status = 'pending' AND tax_due_id IN "
                    "(SELECT id FROM tax_due WHERE declaration_id = ?1)", {id});
    context.db.exec("UPDATE tax_due SET status = 'voided', sphm = '' WHERE declaration_id = ?1", {id});
    TaxMlWriter out;
    out.open("taxML").open("response").leaves({{"fkdm", "0"}, {"fkxx", "申报作废成功。"}}).close("response").close("taxML");
    return OneFileAnswer("CG04", gcrsbh, out.text(), "申报作废成功。");
}

} // namespace vpt::sandbox
