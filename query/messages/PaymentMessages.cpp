/*
 * Builds the XML request text of the payment calls and reads their answer files into rows and
 * verdicts. Each Build function puts kXmlHeader before a fixed root and a run of tags whose names
 * and values are listed in matching order. Each Read function opens the answer as a ResponseFile
 * and picks elements by name or by slash path. The readers count success differently: a readable
 * file, at least one voucher line, or a flag with a particular value.
 */
#include "query/messages/PaymentMessages.h"

#include "exchange/core/TaxMlNamespace.h"
#include "exchange/taxml/TaxMlText.h"

namespace vpt {

QString BuildTaxRecordsRequest(TaxState state, const QString &gcrsbh, const QString &clsbh, const QString &from,
                               const QString &to)
{
    // Only the schema file tells the two states apart: Paid names CG18.xsd and Unpaid names
    // CG32.xsd. The tags jkrqq and jkrqz carry `from` and `to` as given.
    return kXmlHeader + QStringLiteral("<TaxML xsi:noNamespaceSchemaLocation=\"%1\" xmlns:xsi=\"%2\"><request>")
                            .arg(state == TaxState::Paid ? QStringLiteral("CG18.xsd") : QStringLiteral("CG32.xsd"),
                                 QString::fromLatin1(kXmlSchemaInstanceNamespace))
        + Tags({QStringLiteral("gcrsbh"), QStringLiteral("clsbh"), QStringLiteral("jkrqq"), QStringLiteral("jkrqz")},
               {gcrsbh, clsbh, from, to})
        + QStringLiteral("</request></TaxML>");
}

std::optional<QList<TWjsxx>> ReadTaxRecords(const QString &file, TaxState state, const QString &user)
{
    const ResponseFile answer(file);
    // An unreadable file gives nullopt, while a readable root with no children gives an empty
    // list.
    if (!answer.loaded())
        return std::nullopt;
    QList<TWjsxx> rows;
    for (const QDomElement &e : ResponseFile::Children(answer.root())) {
        auto t = [&](const char *name) { return ResponseFile::Text(e, QLatin1String(name)); };
        TWjsxx r;
        // Each child of the root, whatever its tag, becomes a row stamped with `user`. Answer
        // names and columns do not always match: GCRDJXH fills djxh and CLSBDH fills clsbdm.
        r.usernsrsbh = user;
        r.nsrsbh = t("NSRSBH"); r.djxh = t("GCRDJXH"); r.clsbdm = t("CLSBDH"); r.nsrmc = t("NSRMC");
        r.zsxmmc = t("ZSXMMC"); r.zsxmdm = t("ZSXMDM"); r.kkse = t("KKSE"); r.jkqx = t("JKQX"); r.pzzldm = t("PZZLDM");
        r.skssqq = t("SSSQQ"); r.skssqz = t("SSSQZ"); r.zsjgdm = t("ZSJGDM"); r.swjgdm = t("SWJGDM"); r.rkrq = t("RKRQ");
        r.djzclxdm = t("DJZCLXDM"); r.skgkdm = t("SKGKDM"); r.sphm = t("SPHM"); r.yzpzxh = t("YZPZXH");
        r.yzpzmxxh = t("YZPZMXXH"); r.zsxh = t("ZSXH"); r.kprq = t("KPRQ"); r.yskmdm = t("YSKMDM"); r.yzfsrq = t("YZFSRQ");
        r.sksxdm = t("SKSXDM"); r.zspmmc = t("ZSPMMC"); r.skzldm = t("SKZLDM"); r.kksxh = t("KKSXH");
        r.qssxmc = t("QSSXMC"); r.jkqx_hj = r.jkqx; r.qqwjm = t("QQWJM");
        // The state sets kkzt ("2" paid, "1" unpaid) and the columns only that answer carries. A
        // paid row gets DZSPHM; an unpaid row gets KKSJ, stored as SQJKRQ, and SFXYH.
        if (state == TaxState::Paid) {
            r.kkzt = QStringLiteral("2");
            r.dzsphm = t("DZSPHM");
        } else {
            r.kkzt = QStringLiteral("1");
            r.SQJKRQ = t("KKSJ");
            r.SFXYH = t("SFXYH");
        }
        rows << r;
    }
    return rows;
}

QString BuildCg19Request(const QString &djxh, const QString &nsrsbh, const QString &dzsphm)
{
    return kXmlHeader + QStringLiteral("<CG19REQUEST>")
        + Tags({QStringLiteral("DJXH"), QStringLiteral("NSRSBH"), QStringLiteral("DZSPHM")}, {djxh, nsrsbh, dzsphm})
        + QStringLiteral("</CG19REQUEST>");
}

Voucher ReadVoucher(const QString &file)
{
    const ResponseFile answer(file);
    Voucher v;
    v.JKPZXH = answer.text(QStringLiteral("JKPZXH"));
    v.DYSJ = answer.text(QStringLiteral("DYSJ"));
    for (const QDomElement &e : ResponseFile::Children(answer.element(QStringLiteral("SPXXS")))) {
        auto t = [&](const char *name) { return ResponseFile::Text(e, QLatin1String(name)); };
        // Each SPXXS child becomes one voucher line, and the fourth field is always left empty
        // here.
        v.lines << TPzdyxx{t("SPHM"),   t("NSRSBH"), t("SL"),     QString(), t("JKSJ"),   t("SJJE"),
                           t("ZSXMDM"), t("ZSXMMC"), t("ZSPMDM"), t("ZSPMMC"), t("PZZLDM"), t("PZZLMC"),
                           t("YHZH"),   t("BZ"),     t("WSPZH"),  t("ZSSWJGDM"), t("ZSSWJGMC"), t("WSZKJSJ")};
    }
    v.ok = !v.lines.isEmpty();
    if (!v.ok)
        v.message = QStringLiteral("当前纳税人没有缴款凭信息。");
    return v;
}

QString BuildCg31Request(const TWjsxx &r, const QString &nsrlx, const QString &jkfs)
{
    // je carries the row's amount kkse and dzsphm carries its sphm. nsrlx and jkfs come from the
    // caller.
    return kXmlHeader + QStringLiteral("<CG31Request>")
        + Tags({QStringLiteral("djxh"), QStringLiteral("nsrsbh"), QStringLiteral("nsrlx"), QStringLiteral("zsxmdm"),
                QStringLiteral("yzpzxh"), QStringLiteral("yzpzmxxh"), QStringLiteral("je"), QStringLiteral("zsxh"),
                QStringLiteral("dzsphm"), QStringLiteral("swjgdm"), QStringLiteral("jkfs")},
               {r.djxh, r.nsrsbh, nsrlx, r.zsxmdm, r.yzpzxh, r.yzpzmxxh, r.kkse, r.zsxh, r.sphm, r.swjgdm, jkfs})
        + QStringLiteral("</CG31Request>");
}

PaymentRequest ReadPaymentRequest(const QString &file)
{
    const ResponseFile answer(file);
    PaymentRequest p;
    // An unreadable file or an explicit refusal (sfcg "N") leaves ok false with a message. Any
    // other sfcg value, including none, counts as success.
    if (!answer.loaded()) {
        p.message = QStringLiteral("缴款请求失败：无法读取税务服务器的应答。");
        return p;
    }
    if (answer.text(QStringLiteral("sfcg")) == QLatin1String("N")) {
        p.message = answer.text(QStringLiteral("fkxx"));
        return p;
    }
    p.ok = true;
    // The QR text, hint and ticket number are read under kkxx, while kksj is read by its own name
    // without that prefix.
    p.qrcodeinfo = answer.text(QStringLiteral("kkxx/qrcodeinfo"));
    p.tsxx = answer.text(QStringLiteral("kkxx/tsxx"));
    p.dzsphm = answer.text(QStringLiteral("kkxx/dzsphm"));
    p.kksj = answer.text(QStringLiteral("kksj"));
    return p;
}

QString BuildCg36Request(const TWjsxx &r)
{
    // SBZL is fixed at 11601 and SBWJ is sent empty. The period columns of the row go out as
    // SSSQ_S and SSSQ_Z.
    return kXmlHeader + QStringLiteral("<KKXX>")
        + Tags({QStringLiteral("DJXH"), QStringLiteral("NSRSBH"), QStringLiteral("SSSQ_S"), QStringLiteral("SSSQ_Z"),
                QStringLiteral("SFXYH")},
               {r.djxh, r.nsrsbh, r.skssqq, r.skssqz, r.SFXYH})
        + QStringLiteral("<KKS><KK>")
        + Tags({QStringLiteral("SBWJ"), QStringLiteral("SBZL"), QStringLiteral("JE"), QStringLiteral("YZPZXH"),
                QStringLiteral("YZPZMXXH"), QStringLiteral("ZSXH"), QStringLiteral("JKQX"), QStringLiteral("DZSPHM")},
               {{}, QStringLiteral("11601"), r.kkse, r.yzpzxh, r.yzpzmxxh, r.zsxh, r.jkqx})
        + QStringLiteral("</KK></KKS></KKXX>");
}

ServiceOutcome ReadDeduction(const QString &file)
{
    const ResponseFile answer(file);
    // A deduction counts only when both FKDM and KKQK/ZT are "0". FKXX is returned either way, so
    // an accepted request whose deduction failed still carries the server's text.
    const bool accepted = answer.text(QStringLiteral("KKFK/FKDM")) == QLatin1String("0");
    return {accepted && answer.text(QStringLiteral("KKFK/KKQK/ZT")) == QLatin1String("0"), answer.text(QStringLiteral("KKFK/FKXX"))};
}

QString BuildCg02Request(const QString &djxh, const QString &sphm)
{
    return kXmlHeader + QStringLiteral("<SZJS02Request>") + Tag(QStringLiteral("djxh"), djxh)
        + Tag(QStringLiteral("dzsphm"), sphm) + QStringLiteral("</SZJS02Request>");
}

ServiceOutcome ReadTicketVoid(const QString &file)
{
    const ResponseFile answer(file);
    // Success here needs sfcg to be exactly "Y", unlike the payment request, where only "N" fails.
    return {answer.text(QStringLiteral("sfcg")) == QLatin1String("Y"), answer.text(QStringLiteral("fkxx"))};
}

} // namespace vpt
