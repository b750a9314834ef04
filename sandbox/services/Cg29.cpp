// "CG29": registration of a natural person (directly, or on the buyer's
// behalf by a dealer). A person registered already keeps the registration
// number and gets the new particulars.
#include "sandbox/Service.h"
#include "sandbox/domain/IdNumbers.h"
#include "sandbox/domain/Ledger.h"

namespace vpt::sandbox {

Answer HandleCg29(const ServiceRequest &request, ServiceContext &context)
{
    // Reads each particular from under zrrxxGrid/zrrxxList/ in the request document.
    auto field = [&](const char *name) { return request.documentText(std::string("zrrxxGrid/zrrxxList/") + name); };
    const std::string sfzjlx = field("sfzjlx_dm"), sfzjhm = field("sfzjhm"), xm = field("xm"), gj = field("gj_dm"),
                      csrq = field("csrq"), xb = field("xb");
    if (sfzjhm.empty() || xm.empty() || sfzjlx.empty())
        return Answer::Refuse("BADREQUEST", "证件类型、证件号码和姓名不能为空。");
    if (sfzjhm.size() > 20)
        return Answer::Refuse("BADREQUEST", "证件号码过长。");
    // Only certificate type 201 is checked as a resident ID; other types pass with any non-empty
    // number of at most 20 characters.
    if (sfzjlx == "201" && !ValidResidentId(sfzjhm))
        return Answer::Refuse("INVALID", "居民身份证号码" + sfzjhm + "无效，请核实。");
    if (!csrq.empty() && !CivilDate::Parse(csrq))
        return Answer::Refuse("INVALID", "出生日期无效。");
    // For type 201 a given birth date must equal sfzjhm.substr(6, 8) once parsed and compacted;
    // the parse here cannot fail because the previous check already passed.
    if (sfzjlx == "201" && !csrq.empty() && CivilDate::Parse(csrq)->compact() != sfzjhm.substr(6, 8))
        return Answer::Refuse("INVALID", "出生日期与居民身份证号码不符。");

    auto existing = context.db.query("SELECT djxh FROM persons WHERE sfzjhm = ?1", {sfzjhm});
    // 20 digits: 2 for a person, the registering tax office, a serial.
    const std::string hall = request.packageParam("swjgdm");
    // The package's swjgdm serves as the office only when it is exactly 11 digits, otherwise
    // 19900000000; slswjgDm in the answer still echoes the raw value.
    const std::string office = hall.size() == 11 && hall.find_first_not_of("0123456789") == std::string::npos ? hall : "19900000000";
    // A person already on file keeps the djxh; only an unknown sfzjhm draws a new number.
    const std::string djxh = existing.empty() ? NextNumber(context.db, "person", "2" + office, 8) : existing.front()["djxh"];
    // Upsert keyed on sfzjhm: the conflict branch rewrites the particulars but never djxh; an
    // empty gj_dm is stored and answered as 156.
    context.db.exec("INSERT INTO persons(sfzjhm, sfzjlx, xm, djxh, gj_dm, csrq, xb) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) "
                    "ON CONFLICT(sfzjhm) DO UPDATE SET sfzjlx = ?2, xm = ?3, gj_dm = ?5, csrq = ?6, xb = ?7",
                    {sfzjhm, sfzjlx, xm, djxh, gj.empty() ? "156" : gj, csrq, xb});

    TaxMlWriter out;
    out.open("taxML")
        .open("zrrxxResGrid")
        .open("zrrxxResList")
        .leaves({{"nsrsbh", sfzjhm}, {"djxh", djxh}, {"sfzjlx_dm", sfzjlx}, {"sfzjhm", sfzjhm}, {"xm", xm},
                 {"gj_dm", gj.empty() ? "156" : gj}, {"csrq", csrq}, {"xb", xb}, {"gjhy", "Z990"}, {"hydm", "Z990"},
                 {"djzclx", "900"}, {"slrDm", request.packageParam("sjrydm")}, {"slswjgDm", hall},
                 {"slswsxDm", "SLSXA011001001"}, {"lyqdDm", "05"}})
        .close("zrrxxResList")
        .close("zrrxxResGrid")
        .close("taxML");
    return OneFileAnswer("CG29", sfzjhm, out.text(), existing.empty() ? "自然人登记成功。" : "自然人登记信息已更新。");
}

} // namespace vpt::sandbox
