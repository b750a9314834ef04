// "CG34": saves (issues) the certificate of a paid vehicle under one of the
// numbers on offer; saveBz "1" with the certificate's 2D code.
#include "sandbox/Service.h"
#include "sandbox/domain/Certificates.h"
#include "sandbox/domain/Ledger.h"

#include <algorithm>

namespace vpt::sandbox {
namespace {

// Builds every CG34 reply; each refusal passes saveBz 0 and an empty picture.
Answer Saved(const std::string &clsbdh, bool saved, const std::string &picture, const std::string &text)
{
    TaxMlWriter out;
    out.open("taxML").open("SBCgsWszmffSaveResVO");
    out.leaves({{"saveBz", saved ? "1" : "0"}, {"ewtmc", picture}, {"fkxx", text}});
    out.close("SBCgsWszmffSaveResVO").close("taxML");
    return OneFileAnswer("CG34", clsbdh, out.text(), text);
}

} // namespace

Answer HandleCg34(const ServiceRequest &request, ServiceContext &context)
{
    const std::string clsbdh = request.documentText("sbcgswszmvo/clsbdh");
    const std::string wspzhm = request.documentText("sbcgswszmvo/wspzhm");
    std::optional<Row> subject = CertificateSubject(context, request, clsbdh);
    // Checks run in order, paid subject, no issued certificate, number among those offered, and
    // only then is a row inserted, so a refused save changes nothing.
    if (!subject || (*subject)["status"] != "paid")
        return Saved(clsbdh, false, "", "该车未完税，不能保存完税证明。");
    if (!IssuedCertificate(context.db, clsbdh).empty())
        return Saved(clsbdh, false, "", "该车已开具完税证明，请先作废。");
    const auto offered = OfferedNumbers(context.db, (*subject)["id"]);
    // The chosen number must be among those OfferedNumbers gives for this tax due at the time of
    // saving; a number absent from that list is refused with its value in the text.
    if (std::find(offered.begin(), offered.end(), wspzhm) == offered.end())
        return Saved(clsbdh, false, "", "完税证明号码" + wspzhm + "不可用，请重新查询后选择。");
    // The certificate is recorded as issued, tied to the subject's tax due by its id and dated
    // with the sandbox day.
    context.db.exec("INSERT INTO certificates(wszmhm, tax_due_id, clsbdm, status, ffrq) VALUES (?1, ?2, ?3, 'issued', ?4)",
                    {wspzhm, (*subject)["id"], clsbdh, Today(context).text()});
    return Saved(clsbdh, true, CertificatePicture(*subject, wspzhm), "完税证明保存成功。");
}

} // namespace vpt::sandbox
