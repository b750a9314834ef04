/*
 * Links a vehicle to its tax-payment certificate: the filed declaration and tax due it covers, any
 * certificate already issued, candidate numbers for a new one, and the QR picture.
 * CertificateSubject limits the result to the session's taxpayer, either as filer or as buyer.
 * OfferedNumbers derives its candidates from the tax due id, so they stay the same until one is
 * stored in the certificates table.
 */
#include "sandbox/domain/Certificates.h"

#include "sandbox/domain/Ledger.h"
#include "sandbox/domain/QrImage.h"

namespace vpt::sandbox {

std::optional<Row> CertificateSubject(ServiceContext &context, const ServiceRequest &request, const std::string &clsbdh)
{
    // The LEFT JOIN keeps a declaration whose levy office has no hall row; its hall columns then
    // come back empty. With several matches the first row is taken.
    auto rows = context.db.query(
        "SELECT t.*, d.kind, d.sbrq, d.id AS declaration, v.clpp, v.clxh, v.fdjh, h.swjgmc, h.sjrydm, h.sjrymc "
        "FROM declarations d JOIN tax_due t ON t.declaration_id = d.id JOIN vehicles v ON v.clsbdm = d.clsbdm "
        "LEFT JOIN halls h ON h.swjgdm = t.zsjgdm "
        "WHERE d.clsbdm = ?1 AND d.status = 'filed' AND d.kind <> ?2 AND (t.filer = ?3 OR t.nsrsbh = ?3)",
        {clsbdh, kKindRefund, SessionTaxpayer(context, request)});
    if (rows.empty())
        return std::nullopt;
    return rows.front();
}

std::string IssuedCertificate(SandboxDb &db, const std::string &clsbdh)
{
    auto rows = db.query("SELECT wszmhm FROM certificates WHERE clsbdm = ?1 AND status = 'issued'", {clsbdh});
    return rows.empty() ? std::string() : rows.front()["wszmhm"];
}

std::vector<std::string> OfferedNumbers(SandboxDb &db, const std::string &taxDueId)
{
    std::vector<std::string> numbers;
    // The id is left-padded to nine digits after "226": id "42" gives "226000000042". An id longer
    // than nine digits is kept whole.
    const std::string base = "226" + std::string(taxDueId.size() < 9 ? 9 - taxDueId.size() : 0, '0') + taxDueId;
    // The check digits 1 to 9 are tried in order, stopping at three free numbers, so fewer than
    // three come back when most are already taken.
    for (int k = 1; k <= 9 && numbers.size() < 3; ++k) {
        const std::string number = base + std::to_string(k);
        if (db.query("SELECT 1 FROM certificates WHERE wszmhm = ?1", {number}).empty())
            numbers.push_back(number);
    }
    return numbers;
}

std::string CertificatePicture(Row &subject, const std::string &wszmhm)
{
    // The code holds vehicle, taxpayer, paid amount, ticket and certificate number, all taken from
    // the subject row except the certificate number.
    const std::string content = "CLSBDH:" + subject["clsbdm"] + ";NSRSBH:" + subject["nsrsbh"] + ";SE:" + subject["kkse"]
        + ";DZSPHM:" + subject["dzsphm"] + ";WSZMHM:" + wszmhm;
    return QrPictureBase64(content, PictureFormat::Png, 4);
}

} // namespace vpt::sandbox
