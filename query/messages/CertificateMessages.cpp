/*
 * Builds the taxML requests for the certificate query (CG33), save (CG34) and void (CG35), and
 * reads their answer files into plain structures. ReadCertificate collects the query answer from
 * groups under one result element into a TWszmxx record, plus the paid and print-mode flags.
 * BuildCg34Request and BuildCg35Request send that record back with the chosen number. Every
 * request is the shared XML header followed by tag lists.
 */
#include "query/messages/CertificateMessages.h"

#include "exchange/taxml/TaxMlText.h"

namespace vpt {

// Only the frame number and the ticket type, group and number carry values; the dealer and buyer
// tags go out empty.
QString BuildCg33Request(const QString &clsbdh, const QString &pzzldm, const QString &pzzgdm, const QString &pzhm)
{
    // The names string and the value list pair up by position, so adding a tag means adding its
    // value at the same place.
    return kXmlHeader + QStringLiteral("<taxML>")
        + TagList("clsbdh jxssbh jxsdjxh gcrsbh gcrdjxh pzzldm pzzgdm pzhm", {clsbdh, {}, {}, {}, {}, pzzldm, pzzgdm, pzhm})
        + QStringLiteral("</taxML>");
}

CertificateAnswer ReadCertificate(const QString &file)
{
    const ResponseFile answer(file);
    const QDomElement vo = answer.element(QStringLiteral("SBCgsWszmffResVO"));
    // z holds the certificate, j the declaration group and p the ticket range; most record fields
    // come from z.
    const QDomElement z = vo.firstChildElement(QStringLiteral("sbcgswszmvo"));
    const QDomElement j = vo.firstChildElement(QStringLiteral("SbCgsSbbxblsbJHVO"));
    const QDomElement p = vo.firstChildElement(QStringLiteral("sbCgsWszmPzxxVO"));
    auto zt = [&](const char *n) { return ResponseFile::Text(z, QLatin1String(n)); };
    auto jt = [&](const char *n) { return ResponseFile::Text(j, QLatin1String(n)); };
    auto pt = [&](const char *n) { return ResponseFile::Text(p, QLatin1String(n)); };

    CertificateAnswer a;
    TWszmxx &r = a.record;
    r.reCode = ResponseFile::Text(vo, QStringLiteral("reCode"));
    r.clsbdh = zt("clsbdh"); r.nsrmc = zt("nsrmc"); r.zmsbz = zt("zmsbz");
    r.clcpxh = jt("clcpxh"); r.fdjhm = jt("fdjhm"); r.clcp = jt("clcp"); r.clxh = jt("clxh"); r.bsrxm = jt("bsrxm");
    r.cgssbuuid = jt("cgssbuuid"); r.pzxh = jt("pzxh");
    a.cgssbzt = jt("cgssbzt");
    a.shownNumber = zt("wszmhm");
    a.chosenNumber = zt("wspzhm");
    // zsjgmc2 keeps a copy of the office name, which BuildCg34Request sends under zsjgmc.
    r.ffrq = zt("ffrq"); r.zstfrq = zt("zstfrq"); r.mstfrq = zt("mstfrq"); r.zsjgmc = zt("zsjgmc"); r.zsjgmc2 = r.zsjgmc;
    r.ewtmc = zt("ewtmc"); r.cldabh = zt("cldabh"); r.clpzhm = zt("clpzhm"); r.zsjgDm = zt("zsjgDm");
    r.cldauuid = zt("cldauuid"); r.cgsuuid = zt("cgsuuid"); r.pzzlDm = zt("pzzlDm"); r.pzzgDm = zt("pzzgDm");
    r.pzhm = zt("pzhm"); r.ewtmt = zt("ewtmt"); r.swjgjbrDm = zt("swjgjbrDm"); r.swjgjbrmc = zt("swjgjbrmc");
    r.djxh = zt("djxh"); r.nsrsbh = zt("nsrsbh");
    r.pzzg = pt("pzzg"); r.pzzlDm2 = pt("pzzlDm"); r.pzzgDm2 = pt("pzzgDm"); r.pzqshm = pt("pzqshm"); r.pzzzhm = pt("pzzzhm");
    r.pzzlDm = pt("pzzlDm");

    // Example: reCode "1" with cgssbzt "9" is paid but not in print mode, so the issued number
    // from j is shown. reCode "1" with any other cgssbzt offers numbers. reCode "0" or "2" is
    // unpaid.
    a.paid = r.reCode != QLatin1String("0") && r.reCode != QLatin1String("2");
    a.printMode = a.paid && a.cgssbzt != QLatin1String("9");
    if (a.printMode) {
        // Each child of wszmhmSelGrid offers one number, the text of its code element.
        for (const QDomElement &offer : ResponseFile::Children(vo.firstChildElement(QStringLiteral("wszmhmSelGrid"))))
            a.offered << ResponseFile::Text(offer, QStringLiteral("code"));
    } else {
        // Outside print mode, the declaration group's wszmhm is shown in place of the
        // certificate's.
        a.shownNumber = jt("wszmhm");
    }
    return a;
}

QString BuildCg34Request(const TWszmxx &r, const QString &chosen)
{
    // The 24 names match the 24 values one for one; wspzhm carries the chosen number, and flag
    // repeats the query's reCode.
    return kXmlHeader + TaxMlRoot("HXZGSB00088Request", RootOrder::Request) + QStringLiteral("<sbcgswszmvo>")
        + TagList("cldabh clpzhm zsjgDm zsjgmc cldauuid cgsuuid cgssbuuid ewtmc clsbdh ffrq wspzhm mstfrq zstfrq zmsbz pzzlDm "
            "pzzgDm pzhm ewtmt swjgjbrDm swjgjbrmc djxh nsrsbh nsrmc pzxh",
            {r.cldabh, r.clpzhm, r.zsjgDm, r.zsjgmc2, r.cldauuid, r.cgsuuid, r.cgssbuuid, r.ewtmc, r.clsbdh, r.ffrq, chosen,
             r.mstfrq, r.zstfrq, r.zmsbz, r.pzzlDm, r.pzzgDm, r.pzhm, r.ewtmt, r.swjgjbrDm, r.swjgjbrmc, r.djxh, r.nsrsbh,
             r.nsrmc, r.pzxh})
        + QStringLiteral("</sbcgswszmvo>") + Tag(QStringLiteral("flag"), r.reCode) + QStringLiteral("<sbcgswszmpzxxvo>")
        + TagList("pzzg pzzlDm pzzgDm pzqshm pzzzhm", {r.pzzg, r.pzzlDm2, r.pzzgDm2, r.pzqshm, r.pzzzhm})
        + QStringLiteral("</sbcgswszmpzxxvo></taxML>");
}

CertificateSave ReadCertificateSave(const QString &file)
{
    const ResponseFile answer(file);
    // Success is a saveBz of "1"; only then is the saved image name ewtmc returned for the record
    // that gets printed.
    if (answer.text(QStringLiteral("SBCgsWszmffSaveResVO/saveBz")) == QLatin1String("1"))
        return {true, QStringLiteral("保存成功。"), answer.text(QStringLiteral("SBCgsWszmffSaveResVO/ewtmc"))};
    return {false, QStringLiteral("保存失败。"), {}};
}

QString BuildCg35Request(const TWszmxx &r, const QString &chosen)
{
    // Uses the same 24 names as CG34 but fills only the frame number, the chosen number, the
    // officer and the taxpayer fields. It then names the certificate again by frame number,
    // taxpayer number and chosen number.
    return kXmlHeader + TaxMlRoot("HXZGSB00665Request", RootOrder::Request) + QStringLiteral("<SBCgsWszmJHVO>")
        + TagList("cldabh clpzhm zsjgDm zsjgmc cldauuid cgsuuid cgssbuuid ewtmc clsbdh ffrq wspzhm mstfrq zstfrq zmsbz pzzlDm "
            "pzzgDm pzhm ewtmt swjgjbrDm swjgjbrmc djxh nsrsbh nsrmc pzxh",
            {{}, {}, {}, {}, {}, {}, {}, {}, r.clsbdh, {}, chosen, {}, {}, {}, {}, {}, {}, {}, r.swjgjbrDm, r.swjgjbrmc,
             r.djxh, r.nsrsbh, r.nsrmc, r.pzxh})
        + QStringLiteral("</SBCgsWszmJHVO><SBCgsWszmCXVO>")
        + TagList("clsbdh nsrsbh wszmhm", {r.clsbdh, r.nsrsbh, chosen}) + QStringLiteral("</SBCgsWszmCXVO></taxML>");
}

ServiceOutcome ReadCertificateVoid(const QString &file)
{
    // Unlike the query, the void answer reports success with a reCode of "Y"; any other value is a
    // failure.
    if (ResponseFile(file).text(QStringLiteral("reCode")) == QLatin1String("Y"))
        return {true, QStringLiteral("作废成功。")};
    return {false, QStringLiteral("作废失败。")};
}

} // namespace vpt
