// "CG02": voids the pending ticket of a payment request, so the tax is due
// again without a ticket. A paid ticket cannot be voided.
#include "sandbox/Service.h"
#include "sandbox/domain/Ledger.h"

namespace vpt::sandbox {

Answer HandleCg02(const ServiceRequest &request, ServiceContext &context)
{
    const std::string djxh = request.documentText("djxh");
    const std::string dzsphm = request.documentText("dzsphm");
    const std::string user = SessionTaxpayer(context, request);
    // The ticket must belong to this djxh, and the session's taxpayer must be its filer or the
    // named taxpayer; otherwise it counts as not found.
    auto rows = context.db.query(
        "SELECT p.status, p.tax_due_id, t.nsrsbh FROM payments p JOIN tax_due t ON t.id = p.tax_due_id "
        "WHERE p.dzsphm = ?1 AND t.djxh = ?2 AND (t.filer = ?3 OR t.nsrsbh = ?3)",
        {dzsphm, djxh, user});
    std::string sfcg = "N";
    std::string text;
    // Not found, paid and already voided all answer sfcg "N" with their own text; only a ticket in
    // any other state is voided.
    if (rows.empty()) {
        text = "未找到税票" + dzsphm + "。";
    } else if (rows.front()["status"] == "paid") {
        text = "税票" + dzsphm + "已缴款，不能作废。";
    } else if (rows.front()["status"] == "voided") {
        text = "税票" + dzsphm + "已作废。";
    } else {
        context.db.exec("UPDATE payments SET status = 'voided' WHERE dzsphm = ?1", {dzsphm});
        // sphm is cleared only while it still equals this ticket, so a newer ticket on the same
        // record is left alone; the tax_due status is not touched, so the tax is due again.
        context.db.exec("UPDATE tax_due SET sphm = '', sqjkrq = '' WHERE id = ?1 AND sphm = ?2",
                        {rows.front()["tax_due_id"], dzsphm});
        sfcg = "Y";
        text = "税票作废成功。";
    }
    TaxMlWriter out;
    out.open("taxML").leaves({{"sfcg", sfcg}, {"fkxx", text}}).close("taxML");
    // The file is named after the record's taxpayer, or after the requested djxh when no ticket
    // matched.
    return OneFileAnswer("CG02", rows.empty() ? djxh : rows.front()["nsrsbh"], out.text(), text);
}

} // namespace vpt::sandbox
