// "CG19": the print data of the electronic payment voucher of a paid ticket.
#include "sandbox/Service.h"
#include "sandbox/domain/Ledger.h"

#include <cstdio>

namespace vpt::sandbox {

Answer HandleCg19(const ServiceRequest &request, ServiceContext &context)
{
    const std::string djxh = request.documentText("DJXH");
    const std::string nsrsbh = request.documentText("NSRSBH");
    const std::string dzsphm = request.documentText("DZSPHM");
    const std::string user = SessionTaxpayer(context, request);
    // Only paid payments of ticket DZSPHM whose tax due matches DJXH and NSRSBH and whose filer or
    // taxpayer is the session taxpayer; any mismatch leaves rows empty.
    auto rows = context.db.query(
        "SELECT t.*, p.paid_on AS ticket_paid, p.amount, h.swjgmc FROM payments p JOIN tax_due t ON t.id = p.tax_due_id "
        "LEFT JOIN halls h ON h.swjgdm = t.zsjgdm "
        "WHERE p.dzsphm = ?1 AND p.status = 'paid' AND t.djxh = ?2 AND t.nsrsbh = ?3 AND (t.filer = ?4 OR t.nsrsbh = ?4)",
        {dzsphm, djxh, nsrsbh, user});
    // Time of day in UTC+8 from epoch seconds: e.g. now 1700000000 plus 28800 is 1700028800, mod
    // 86400 gives 22400, printed " 06:13:20" with a leading space to follow the date.
    const int64_t seconds = (context.now + 8 * 3600) % 86400;
    char time[16];
    std::snprintf(time, sizeof time, " %02d:%02d:%02d", int(seconds / 3600), int(seconds / 60 % 60), int(seconds % 60));

    TaxMlWriter out;
    // JKPZXH swaps the ticket number's first character for 4, WSPZH below for 5; with no matching
    // row JKPZXH is empty, SPXXS stays empty and the message says nothing was found.
    out.open("taxML").leaves({{"JKPZXH", rows.empty() ? "" : "4" + dzsphm.substr(1)}, {"DYSJ", Today(context).text() + time}});
    out.open("SPXXS");
    for (Row &t : rows) {
        out.open("SPXX")
            .leaves({{"SPHM", dzsphm}, {"NSRSBH", t["nsrsbh"]}, {"SL", "10%"}, {"JKSJ", t["ticket_paid"]},
                     {"SJJE", t["amount"]}, {"ZSXMDM", kLevyItemCode}, {"ZSXMMC", kLevyItemName}, {"ZSPMDM", "101180100"},
                     {"ZSPMMC", kLevyItemName}, {"PZZLDM", "000001001"}, {"PZZLMC", "电子缴款凭证"},
                     {"YHZH", ""}, {"BZ", "车辆识别代码：" + t["clsbdm"]}, {"WSPZH", "5" + dzsphm.substr(1)},
                     {"ZSSWJGDM", t["zsjgdm"]}, {"ZSSWJGMC", t["swjgmc"]}, {"WSZKJSJ", t["ticket_paid"]}})
            .close("SPXX");
    }
    out.close("SPXXS").close("taxML");
    return OneFileAnswer("CG19", nsrsbh, out.text(), rows.empty() ? "未找到该税票的缴款信息。" : "缴款凭证信息下载成功。");
}

} // namespace vpt::sandbox
