// "CG01": the tax service halls. A dealer or registered person gets the
// halls of their province; anyone else (or a province without halls) gets
// every hall.
#include "exchange/core/MiniXml.h"
#include "exchange/core/TaxMlNamespace.h"
#include "sandbox/Service.h"
#include "sandbox/domain/TaxMl.h"

namespace vpt::sandbox {
namespace {

// A dealer gets its province column; a registered person gets the first two characters of the ID
// number (an ID starting "11" gives "11"); a number in neither table gives an empty string.
std::string ProvinceOf(SandboxDb &db, const std::string &nsrsbh)
{
    auto dealer = db.query("SELECT province FROM dealers WHERE nsrsbh = ?1", {nsrsbh});
    if (!dealer.empty())
        return dealer.front()["province"];
    if (!db.query("SELECT 1 FROM persons WHERE sfzjhm = ?1", {nsrsbh}).empty())
        return nsrsbh.substr(0, 2);
    return {};
}

} // namespace

Answer HandleCg01(const ServiceRequest &request, ServiceContext &context)
{
    // The taxpayer number is read from the request document, and from a request parameter only
    // when the document has none.
    std::string nsrsbh = request.documentText("request/nsrsbh");
    if (nsrsbh.empty())
        nsrsbh = request.param("nsrsbh");
    const char *columns = "SELECT swjgdm, swjgmc, dz, sjrydm, sjrymc, lxdh FROM halls";
    std::vector<Row> halls;
    const std::string province = ProvinceOf(context.db, nsrsbh);
    // An empty province, including the one an empty number gives, skips the province query; that
    // query coming back empty also falls back to all halls.
    if (!province.empty())
        halls = context.db.query(std::string(columns) + " WHERE province = ?1 ORDER BY swjgdm", {province});
    if (halls.empty())
        halls = context.db.query(std::string(columns) + " ORDER BY swjgdm");

    std::string xml = std::string(kXmlDeclaration) + "<taxML xmlns=\"" + kTaxMlNamespace + "\"><bsfwtList>";
    // Each hall becomes one bsfwt element with the six columns in fixed order, each value
    // XML-escaped, in swjgdm order.
    for (Row &hall : halls) {
        xml += "<bsfwt>";
        for (const char *name : {"swjgdm", "swjgmc", "dz", "sjrydm", "sjrymc", "lxdh"})
            xml += std::string("<") + name + ">" + xml::Escape(hall[name]) + "</" + name + ">";
        xml += "</bsfwt>";
    }
    xml += "</bsfwtList></taxML>";

    Answer answer;
    answer.message = "办税大厅信息下载成功。";
    // The answer file name comes from "CG01" and the number that was asked for, even when that
    // number is empty.
    answer.files.push_back({AnswerFileName("CG01", nsrsbh), xml});
    return answer;
}

} // namespace vpt::sandbox
