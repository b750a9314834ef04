// "CG28": identity verification of a buyer, and the enterprise information
// of a taxpayer registering with its taxpayer number. djzt "1": nobody by
// that number; "2": a natural person not yet registered; otherwise the
// registered data.
#include "sandbox/Service.h"
#include "sandbox/domain/Ledger.h"

namespace vpt::sandbox {

Answer HandleCg28(const ServiceRequest &request, ServiceContext &context)
{
    const std::string nsrsbh = request.documentText("Request/nsrsbh");
    const std::string sfzjhm = request.documentText("Request/sfzjhm");
    const std::string sfzjlx = request.documentText("Request/sfzjlx");
    const std::string nsrmc = request.documentText("Request/nsrmc");
    if (nsrsbh.empty() && sfzjhm.empty())
        return Answer::Refuse("BADREQUEST", "请求缺少纳税人识别号或证件号码。");

    std::optional<Taxpayer> taxpayer = FindTaxpayer(context.db, sfzjhm);
    if (!taxpayer)
        taxpayer = FindTaxpayer(context.db, nsrsbh);
    std::string djzt = "0";
    std::string fkms = "身份验证通过。";
    if (!taxpayer) {
        // Personal documents have codes 2xx; everything else names a unit.
        const bool person = !sfzjlx.empty() && sfzjlx[0] == '2';
        djzt = person ? "2" : "1";
        fkms = person ? "该纳税人尚未办理自然人登记，是否现在登记？" : "未查询到该纳税人的登记信息，请核实纳税人识别号。";
    } else if (!nsrmc.empty() && nsrmc != taxpayer->nsrmc) {
        djzt = "1";
        fkms = "纳税人名称与登记信息不一致，请核实。";
        taxpayer.reset();
    }

    TaxMlWriter out;
    out.open("taxML").open("response").open("fkxx").leaf("djzt", djzt).leaf("fkms", fkms).close("fkxx").open("nsrxx");
    if (taxpayer)
        WriteTaxpayer(out, *taxpayer);
    out.close("nsrxx").close("response").close("taxML");
    return OneFileAnswer("CG28", nsrsbh.empty() ? sfzjhm : nsrsbh, out.text(), fkms);
}

} // namespace vpt::sandbox
