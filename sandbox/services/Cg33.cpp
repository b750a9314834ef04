// "CG33": the tax-payment information of a vehicle. reCode "0": nothing
// declared (or not the asker's vehicle); "2": declared, not paid; "1": paid.
// cgssbzt "9" once a certificate is issued (then its number is given),
// otherwise the numbers on offer for saving one.
#include "sandbox/Service.h"
#include "sandbox/domain/Certificates.h"
#include "sandbox/domain/Ledger.h"

namespace vpt::sandbox {

Answer HandleCg33(const ServiceRequest &request, ServiceContext &context)
{
    const std::string clsbdh = request.documentText("clsbdh");
    // Everything answered comes from the one row CertificateSubject returns; with none, reCode is
    // 0 and all vehicle fields are read from an empty Row.
    std::optional<Row> subject = CertificateSubject(context, request, clsbdh);
    const bool paid = subject && (*subject)["status"] == "paid";
    // No subject gives 0, status paid gives 1, any other status gives 2.
    const std::string reCode = !subject ? "0" : paid ? "1" : "2";
    const std::string issued = paid ? IssuedCertificate(context.db, clsbdh) : std::string();
    Row s = subject.value_or(Row{});
    // A paid subject whose kkse yields zero, or no value, counts as exempt: zmsbz becomes 2 and
    // the pay date moves from zstfrq to mstfrq.
    const bool exempt = paid && ParseFenOrZero(s["kkse"]).value_or(0) == 0;

    TaxMlWriter out;
    out.open("taxML").open("SBCgsWszmffResVO").leaf("reCode", reCode).open("sbcgswszmvo");
    out.leaves({{"clsbdh", clsbdh}, {"nsrmc", s["nsrmc"]}, {"zmsbz", exempt ? "2" : "1"}, {"ffrq", paid ? s["paid_on"] : ""},
                {"zsjgmc", s["swjgmc"]}, {"zsjgDm", s["zsjgdm"]}, {"zstfrq", exempt ? "" : s["paid_on"]},
                {"mstfrq", exempt ? s["paid_on"] : ""}, {"ewtmc", paid ? CertificatePicture(s, issued) : ""},
                {"cldabh", s["declaration"]}, {"clpzhm", ""}, {"cldauuid", s["declaration"]}, {"cgsuuid", s["id"]},
                {"pzzlDm", "000001001"}, {"pzzgDm", "261"}, {"pzhm", s["dzsphm"]}, {"ewtmt", ""},
                {"swjgjbrDm", s["sjrydm"]}, {"swjgjbrmc", s["sjrymc"]}, {"djxh", s["djxh"]}, {"nsrsbh", s["nsrsbh"]},
                {"wspzhm", issued}, {"wszmhm", issued}});
    out.close("sbcgswszmvo").open("SbCgsSbbxblsbJHVO");
    // cgssbzt is 9 only once a certificate number is issued; clcpxh joins brand and model with no
    // separator.
    out.leaves({{"clcpxh", s["clpp"] + s["clxh"]}, {"fdjhm", s["fdjh"]}, {"clcp", s["clpp"]}, {"clxh", s["clxh"]},
                {"bsrxm", s["sjrymc"]}, {"cgssbuuid", s["declaration"]}, {"pzxh", s["id"]},
                {"cgssbzt", issued.empty() ? "0" : "9"}, {"wszmhm", issued}});
    out.close("SbCgsSbbxblsbJHVO").open("sbCgsWszmPzxxVO");
    out.leaves({{"pzzg", "（261）"}, {"pzzlDm", "000001001"}, {"pzzgDm", "261"}, {"pzqshm", issued}, {"pzzzhm", issued}});
    out.close("sbCgsWszmPzxxVO").open("wszmhmSelGrid");
    // Numbers on offer are listed only for a paid vehicle with no issued certificate, the one
    // state in which CG34 accepts a save.
    if (paid && issued.empty()) {
        for (const std::string &number : OfferedNumbers(context.db, s["id"]))
            out.open("wszmhmSelGridlb").leaf("code", number).close("wszmhmSelGridlb");
    }
    out.close("wszmhmSelGrid").close("SBCgsWszmffResVO").close("taxML");
    return OneFileAnswer("CG33", clsbdh, out.text(), "完税信息查询成功。");
}

} // namespace vpt::sandbox
