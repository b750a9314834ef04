// "CGS.TY06": a dealer's registration data. With an authorisation code
// (SQM) it is the dealer registering and the code must match; without one
// only the dealer's own session may read them (the basic information
// download).
#include "sandbox/Service.h"
#include "sandbox/domain/Ledger.h"

namespace vpt::sandbox {

Answer HandleTy06(const ServiceRequest &request, ServiceContext &context)
{
    const std::string nsrsbh = request.documentText("NSRSBH");
    const std::string sqm = request.documentText("SQM");
    auto dealers = context.db.query(
        "SELECT d.*, h.swjgdm, h.swjgmc FROM dealers d LEFT JOIN halls h ON h.province = d.province "
        "WHERE d.nsrsbh = ?1 ORDER BY h.swjgdm LIMIT 1",
        {nsrsbh});
    if (dealers.empty())
        return Answer::Refuse("NOTFOUND", "纳税人识别号" + nsrsbh + "不是已备案的汽车经销商。");
    Row &d = dealers.front();
    if (request.document && request.document->child("SQM")) {
        if (sqm != d["sqm"])
            return Answer::Refuse("SQM", "授权码错误，请向主管税务机关核实。");
    } else if (SessionTaxpayer(context, request) != nsrsbh) {
        return Answer::Refuse("DENIED", "只能下载本纳税人的基本信息。");
    }

    TaxMlWriter out;
    out.open("taxML")
        .leaves({{"NSRSBH", d["nsrsbh"]}, {"DJXH", d["djxh"]}, {"NSRMC", d["nsrmc"]}, {"DHHM", d["lxdh"]},
                 {"YYDZ", d["dz"]}, {"YB", d["yzbm"]}, {"ZCDZ", d["dz"]}, {"SSHY", "5261"}, {"DJLX", "173"},
                 {"KHYH", "中国工商银行"}, {"KHZH", "0200" + d["djxh"].substr(3)}, {"NSR_SWJG_DM", d["swjgdm"]},
                 {"ZGSWJGMC", d["swjgmc"]}, {"QLCBZ", d["qlcbz"]}})
        .close("taxML");
    return OneFileAnswer("TY06", nsrsbh, out.text(), "经销商信息下载成功。");
}

} // namespace vpt::sandbox
