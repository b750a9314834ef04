#include "query/messages/DeclaredMessages.h"

#include "exchange/taxml/TaxMlText.h"

namespace vpt {

QString BuildCg04Request(const QString &gcrsbh, const QString &cjh)
{
    return kXmlHeader + QStringLiteral("<taxML><request>")
        + Tags({QStringLiteral("jxssbh"), QStringLiteral("jxsdjxh"), QStringLiteral("gcrsbh"), QStringLiteral("gcrdjxh"),
                QStringLiteral("cjh")},
               {{}, {}, gcrsbh, {}, cjh})
        + QStringLiteral("</request></taxML>");
}

QString BuildCg05Request(const QString &nsrsbh, const QString &from, const QString &to)
{
    return kXmlHeader + QStringLiteral("<CG05REQUEST>")
        + Tags({QStringLiteral("NSRSBH"), QStringLiteral("SBRQQ"), QStringLiteral("SBRQZ")}, {nsrsbh, from, to})
        + QStringLiteral("</CG05REQUEST>");
}

std::optional<QList<DeclaredItem>> ReadDeclaredFile(const QString &file)
{
    const ResponseFile answer(file);
    if (!answer.loaded())
        return std::nullopt;
    QList<DeclaredItem> items;
    for (const QDomElement &item : ResponseFile::Children(answer.element(QStringLiteral("SBXXGRLD")))) {
        DeclaredItem out;
        TWssbxx &r = out.record;
        const QString kind = ResponseFile::Text(item, QStringLiteral("SBLX"));
        r.SBZL = kind == QLatin1String("0100") ? QStringLiteral("1") : kind == QLatin1String("0203") ? QStringLiteral("3") : kind;
        r.SBZGSM = ResponseFile::Text(item, QStringLiteral("SBZTMS"));
        r.SBRQ = ResponseFile::Text(item, QStringLiteral("SBRQ"));
        r.SBZT = QString::fromLatin1(kSbztFiled);

        QDomDocument embedded;
        (void)embedded.setContent(ResponseFile::Text(item, QStringLiteral("SBBWSJ")));
        const QDomElement ywbw = embedded.documentElement().firstChildElement(QStringLiteral("clgzssbywbw"));
        const QDomElement group = ResponseFile::Element(ywbw, QStringLiteral("body/clgzssb"));
        auto at = [&](const char *form) { return group.firstChildElement(QLatin1String(form)); };
        const QDomElement buyer = at("nsrxxForm"), vehicle = at("clgzssbxxForm"), sums = at("clgzssbhzxxForm"),
                          agent = at("fjxxForm"), invoice = ResponseFile::Element(group, QStringLiteral("fpcjGrid/fpcjGridlb"));
        auto b = [&](const char *n) { return ResponseFile::Text(buyer, QLatin1String(n)); };
        auto v = [&](const char *n) { return ResponseFile::Text(vehicle, QLatin1String(n)); };
        auto s = [&](const char *n) { return ResponseFile::Text(sums, QLatin1String(n)); };
        auto i = [&](const char *n) { return ResponseFile::Text(invoice, QLatin1String(n)); };
        auto a = [&](const char *n) { return ResponseFile::Text(agent, QLatin1String(n)); };
        r.GCR_NSRSBH = b("nsrsbh"); r.GCR_NSRMC = b("nsrmc"); r.GCR_SFZJZL = b("nsrsfzjzlDm"); r.GCR_LXDH = b("lxdh");
        r.GCR_YZBM = b("yzbm"); r.GCR_SFZJHM = b("zjhm"); r.GCR_GBHY = b("hyDm"); r.GCR_HYMX = b("hymx");
        r.GCR_DJZCLX = b("djzclxDm"); r.GCR_LXDZ = b("dz");
        r.FSZL_HGZBH = v("jdczccchgz"); r.FSZL_CP = v("clcp"); r.FSZL_CLSBDM = v("clsbdh");
        r.FSZL_CLLB = v("cllbDm1"); r.FSZL_FDJHM = v("fdjhm"); r.FSZL_DW = v("cldw"); r.FSZL_CLLX = v("cllxDm");
        r.FSZL_RLNYZL = v("clgzsrlnyzlDm"); r.FSZL_HDJSJG = v("hdjsjg"); r.FSZL_XH = v("clxh"); r.FSZL_PQL = v("pql");
        r.FSZL_ZDJSJG = v("zdjsjg"); r.FSZL_ZW = v("zws"); r.FSZL_CDSX = v("cdsx"); r.FSZL_SCQYMC = v("clscqymc");
        r.FSZL_GZDSX = ResponseFile::Text(ywbw, QStringLiteral("clgzdsxDm"));
        r.FSZL_ZYPZ = v("zypz"); r.FSZL_SBLX = v("clgzssblxDm"); r.FSZL_TSLX = v("tdsfyylxDm"); r.FSZL_JSFS = v("clgzsjsfsDm");
        r.FSZL_BSLX = v("clgzsbslxDm"); r.FSZL_JWFY = v("jwfy");
        r.FSZL_CCNSSBRQ = v("ccnssbrq"); r.FSZL_MSTJXSRQ = v("mstjxsrq"); r.FSZL_GZRQ = v("gzrq");
        r.FSZL_XNYQCLXDM = v("xnyqclxDm"); r.FSZL_YWSZMHM = v("ywszmhm");
        r.FSZL_JDCBHSHJ = v("jdcxstyfpjg"); r.FSZL_HGXFSJKSHM = v("hgdzxfszyjksjkshm"); r.FSZL_HGGSZYJKSHM = v("hggszyjksjkshm");
        r.FSZL_GSWSJG = v("gswsjg"); r.FSZL_GS = v("gsje"); r.FSZL_XFS = v("xfsse");
        r.SKJSXX_SBJSJG = s("sbjsjg"); r.SKJSXX_JSJG = s("jsjg"); r.SKJSXX_YNSE = s("ynse"); r.SKJSXX_MJSE = s("msjse");
        r.SKJSXX_YJSE = s("yjse"); r.SKJSXX_YBTSE = s("ybtse"); r.SKJSXX_ZNJ = s("znj"); r.SKJSXX_YJJHJ = s("yjjhj");
        r.FPXX_FPDM = i("fpDm"); r.FPXX_FPHM = i("jdcxstyfphm"); r.FPXX_FPKJRQ = i("fpkjrq"); r.FPXX_JDCBHSJG = i("jdcxstyfpjg");
        r.DLRXX_DLRMC = a("dlrmc"); r.DLRXX_DLRLXDH = a("dlrlxdh"); r.DLRXX_DLRLXDZ = a("dlrdz");
        r.DLRXX_DLRSFZJZL = a("dlrsfzjzlDm1"); r.DLRXX_DLRSFZJHM = a("dlrsfzjhm1"); r.DLRXX_DLJBR = a("bsrxm");
        out.sl1 = s("sl1");
        items << out;
    }
    return items;
}

} // namespace vpt
