// "CG14": the vehicle by its identification code, with whether it was
// declared already (reCode), whether it holds a confirmed exemption record
// (jmzg), for a refund lookup (jslx "03") whether its tax is paid, and the
// deadline of its tax (xjrq) once the server knows it: from the filing, or
// from the asker's calculation.
#include "sandbox/Service.h"
#include "sandbox/domain/Ledger.h"

namespace vpt::sandbox {
namespace {

// Maps a one-letter fuel code to its Chinese name by linear search; any other code, empty
// included, yields an empty string, so the clgzsrlnyzlMc leaf is then written empty.
std::string FuelName(const std::string &code)
{
    static const std::pair<const char *, const char *> names[] = {
        {"A", "汽油"}, {"B", "柴油"}, {"C", "电"}, {"D", "混合油"}, {"E", "天然气"}, {"F", "液化石油气"},
        {"O", "混合动力"}, {"P", "氢"}, {"Y", "无"}, {"Z", "其他"}};
    for (const auto &[fuel, name] : names) {
        if (code == fuel)
            return name;
    }
    return {};
}

} // namespace

Answer HandleCg14(const ServiceRequest &request, ServiceContext &context)
{
    const std::string clsbh = request.documentText("request/clsbh");
    const std::string jslx = request.documentText("request/jslx");
    // Only the length is checked here: any 17 characters go on to the vehicles lookup.
    if (clsbh.size() != 17)
        return Answer::Refuse("BADREQUEST", "车辆信息获取（CG14）：车辆识别代码应为17位。");
    if (jslx != "01" && jslx != "02" && jslx != "03" && jslx != "04")
        return Answer::Refuse("BADREQUEST", "计税类型无效：" + jslx + "。");
    auto vehicles = context.db.query("SELECT * FROM vehicles WHERE clsbdm = ?1", {clsbh});
    if (vehicles.empty())
        return Answer::Refuse("NOTFOUND", "未找到车辆识别代码为" + clsbh + "的车辆合格证信息。");
    // When several vehicles rows share the code, only the first returned is answered.
    Row &v = vehicles.front();

    // Non-refund filed declarations of the vehicle, each left-joined with its tax due; only the
    // first row is used, and without a tax_due row its due is not 'paid', so paid stays false.
    auto filed = context.db.query(
        "SELECT t.status AS due, d.deadline FROM declarations d LEFT JOIN tax_due t ON t.declaration_id = d.id "
        "WHERE d.clsbdm = ?1 AND d.status = 'filed' AND d.kind <> ?2",
        {clsbh, kKindRefund});
    std::string xjrq = filed.empty() ? std::string() : filed.front()["deadline"];
    // With no filed deadline the date falls back to the calculation stored for this vehicle and
    // the session taxpayer; with neither, xjrq stays empty.
    if (xjrq.empty()) {
        auto calculated = context.db.query("SELECT deadline FROM calculations WHERE clsbdm = ?1 AND filer = ?2",
                                           {clsbh, SessionTaxpayer(context, request)});
        xjrq = calculated.empty() ? std::string() : calculated.front()["deadline"];
    }
    const bool paid = !filed.empty() && filed.front()["due"] == "paid";
    // No filing gives 100 for every jslx; a filing gives 0 for a refund lookup (03) and 101
    // otherwise, e.g. jslx 02 with a filed declaration answers 101.
    std::string reCode;
    if (jslx == "03")
        reCode = filed.empty() ? "100" : "0";
    else
        reCode = filed.empty() ? "100" : "101";
    // Any exemptions row of the vehicle with status Y makes jmzg Y, whichever taxpayer it belongs
    // to.
    const bool recorded =
        !context.db.query("SELECT 1 FROM exemptions WHERE clsbdm = ?1 AND status = 'Y'", {clsbh}).empty();

    TaxMlWriter out;
    out.open("taxML")
        .open("SBCgsClsbdhJkResVO")
        .leaf("reCode", reCode)
        .leaf("wszmhmSaved", paid ? "9" : "0")
        .close("SBCgsClsbdhJkResVO")
        .open("SBCgsJmxxVO")
        .leaf("jmzg", recorded ? "Y" : "N")
        .close("SBCgsJmxxVO")
        .leaves({{"clsbdh", v["clsbdm"]}, {"fdjhm", v["fdjh"]}, {"jdczccchgz", v["hgzbh"]}, {"clxlh", v["clxlh"]},
                 {"clscqymc", v["clzzqymc"]}, {"cllbDm1", v["cllb"]}, {"cllxDm", v["cllx"]}, {"clcp", v["clpp"]},
                 {"clxh", v["clxh"]}, {"cldw", v["cldw"]}, {"zws", v["zws"]}, {"pql", v["pl"]},
                 {"clgzsrlnyzlDm", v["rlzl"]}, {"clgzsrlnyzlMc", FuelName(v["rlzl"])}, {"zypz", v["zypz"]},
                 {"zdjsjg", v["zdjsjg"]}, {"cdsx", v["cdsx"]}, {"xnyqclxdm", v["xnyqclx"]}, {"xjrq", xjrq}})
        .close("taxML");
    return OneFileAnswer("CG14", clsbh, out.text(), "车辆信息获取成功。");
}

} // namespace vpt::sandbox
