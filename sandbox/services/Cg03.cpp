// "CG03": the exemption record (减免备案) of a vehicle. Confirmed ("Y") when
// the vehicle qualifies for the chosen condition, "ING" while an earlier
// record is under review, "N" when it does not qualify.
#include "sandbox/Service.h"
#include "sandbox/domain/Ledger.h"

namespace vpt::sandbox {

Answer HandleCg03(const ServiceRequest &request, ServiceContext &context)
{
    const std::string clsbdh = request.documentText("clgzssbxxForm/clsbdh");
    const std::string mjstj = request.documentText("clgzssbxxForm/clgzsmjstjDm");
    auto vehicles = context.db.query("SELECT mszg, xnyqclx FROM vehicles WHERE clsbdm = ?1", {clsbdh});
    if (vehicles.empty())
        return Answer::Refuse("NOTFOUND", "未找到车辆识别代码为" + clsbdh + "的车辆合格证信息。");
    if (mjstj.empty())
        return Answer::Refuse("BADREQUEST", "请选择减免条件。");
    Row &vehicle = vehicles.front();
    auto record = context.db.query("SELECT status FROM exemptions WHERE clsbdm = ?1", {clsbdh});

    std::string bajg;
    if (!record.empty() && record.front()["status"] != "N") {
        bajg = record.front()["status"];
    } else {
        // Statutory conditions are the vehicle's own; the new-energy relief
        // needs no record but is recorded when asked for.
        const bool qualifies = mjstj == vehicle["mszg"] || ((mjstj == "06" || mjstj == "07") && !vehicle["xnyqclx"].empty());
        bajg = qualifies ? "Y" : "N";
        context.db.exec("INSERT INTO exemptions(clsbdm, mjstj, status) VALUES (?1, ?2, ?3) "
                        "ON CONFLICT(clsbdm) DO UPDATE SET mjstj = ?2, status = ?3",
                        {clsbdh, mjstj, bajg});
    }
    const char *text = bajg == "Y" ? "减免备案成功。" : bajg == "ING" ? "正在减免备案中。" : "该车不符合所选减免条件。";
    TaxMlWriter out;
    out.open("taxML").open("BAXXS").open("BAXX").leaves({{"CLSBDH", clsbdh}, {"BAJG", bajg}, {"BAXXMS", text}});
    out.close("BAXX").close("BAXXS").close("taxML");
    return OneFileAnswer("CG03", clsbdh, out.text(), text);
}

} // namespace vpt::sandbox
