// "CG12": the filing agents of the dealer whose session asks (nobody else's).
#include "sandbox/Service.h"
#include "sandbox/domain/Ledger.h"

namespace vpt::sandbox {

// Refuses unless the NSRSBH in the document equals the session's taxpayer, so one dealer cannot
// list another dealer's agents; no query runs before that check.
Answer HandleCg12(const ServiceRequest &request, ServiceContext &context)
{
    const std::string nsrsbh = request.documentText("NSRSBH");
    if (nsrsbh != SessionTaxpayer(context, request))
        return Answer::Refuse("DENIED", "只能下载本纳税人的代理人信息。");
    auto agents = context.db.query("SELECT dlrmc, dlrdz, mrdl FROM agents WHERE dealer_nsrsbh = ?1 ORDER BY id", {nsrsbh});
    TaxMlWriter out;
    out.open("taxML").open("DLRXXS");
    // Each agents row, in id order, becomes one DLRXX element; with no rows the answer still
    // carries an empty DLRXXS.
    for (Row &agent : agents)
        out.open("DLRXX").leaves({{"DLRMC", agent["dlrmc"]}, {"DLRDZ", agent["dlrdz"]}, {"MRDL", agent["mrdl"]}}).close("DLRXX");
    out.close("DLRXXS").close("taxML");
    return OneFileAnswer("CG12", nsrsbh, out.text(), "代理人信息下载成功。");
}

} // namespace vpt::sandbox
