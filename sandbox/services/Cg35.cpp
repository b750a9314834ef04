// "CG35": voids an issued certificate (reCode "Y"); the vehicle can then
// be given a certificate under a new number.
#include "sandbox/Service.h"
#include "sandbox/domain/Certificates.h"
#include "sandbox/domain/Ledger.h"

namespace vpt::sandbox {

Answer HandleCg35(const ServiceRequest &request, ServiceContext &context)
{
    const std::string clsbdh = request.documentText("SBCgsWszmCXVO/clsbdh");
    const std::string wszmhm = request.documentText("SBCgsWszmCXVO/wszmhm");
    const bool own = CertificateSubject(context, request, clsbdh).has_value();
    const bool issued = own && !wszmhm.empty() && IssuedCertificate(context.db, clsbdh) == wszmhm;
    if (issued)
        context.db.exec("UPDATE certificates SET status = 'voided' WHERE wszmhm = ?1", {wszmhm});
    const std::string text = issued ? "完税证明作废成功。" : "未找到已开具的完税证明" + wszmhm + "。";
    TaxMlWriter out;
    out.open("taxML").leaves({{"reCode", issued ? "Y" : "N"}, {"fkxx", text}}).close("taxML");
    return OneFileAnswer("CG35", clsbdh, out.text(), text);
}

} // namespace vpt::sandbox
