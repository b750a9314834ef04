// "CG05": the declarations filed by (or for) the asking taxpayer in a date
// range, each with the filed declaration document in SBBWSJ.
#include "sandbox/Service.h"
#include "sandbox/domain/Ledger.h"

namespace vpt::sandbox {

Answer HandleCg05(const ServiceRequest &request, ServiceContext &context)
{
    const std::string nsrsbh = request.documentText("NSRSBH");
    const std::string from = request.documentText("SBRQQ");
    const std::string to = request.documentText("SBRQZ");
    // Each date bound is optional, but a non-empty one must parse as a CivilDate, and this is
    // checked before the taxpayer check.
    if ((!from.empty() && !CivilDate::Parse(from)) || (!to.empty() && !CivilDate::Parse(to)))
        return Answer::Refuse("BADREQUEST", "申报日期格式应为YYYY-MM-DD。");
    // Only the session's own taxpayer number may be asked for.
    if (nsrsbh != SessionTaxpayer(context, request))
        return Answer::Refuse("DENIED", "只能下载本纳税人的申报信息。");
    // An empty bound makes its condition true through the ?2 = '' and ?3 = '' tests; bounds
    // compare with sbrq as text.
    auto rows = context.db.query(
        "SELECT * FROM declarations WHERE status = 'filed' AND (filer = ?1 OR buyer = ?1) "
        "AND (?2 = '' OR sbrq >= ?2) AND (?3 = '' OR sbrq <= ?3) ORDER BY id",
        {nsrsbh, from, to});
    TaxMlWriter out;
    out.open("taxML").open("SBXXGRLD");
    for (Row &d : rows) {
        // Each filing is rebuilt as a full XML document around its stored body and gzdsx, then
        // sent as the text of the SBBWSJ leaf.
        const std::string document = std::string(kXmlDeclaration) + "<taxML><clgzssbywbw><clgzdsxDm>" + d["gzdsx"]
            + "</clgzdsxDm><body>" + d["document"] + "</body></clgzssbywbw></taxML>";
        out.open("SBXX")
            .leaves({{"SBLX", d["kind"]}, {"CLSBDH", d["clsbdm"]}, {"SBZTMS", "申报成功"}, {"SBRQ", d["sbrq"]},
                     {"SBBWSJ", document}})
            .close("SBXX");
    }
    out.close("SBXXGRLD").close("taxML");
    return OneFileAnswer("CG05", nsrsbh, out.text(), "申报信息下载成功。");
}

} // namespace vpt::sandbox
