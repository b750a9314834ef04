/*
 * Builds the TaxML request bodies for tax calculation (CG30), exemption record (CG03) and filing
 * (CG06) from the declaration form, and reads their answers. The requests are assembled from
 * shared block builders: BuyerBlock for nsrxxForm, VehicleBlock (VehicleHead plus VehicleTail) for
 * clgzssbxxForm, then InvoiceGrids and Closing. The window picks which optional tags go out and
 * where they sit through WithPostcode, and the `filing` flag blanks some vehicle fields for CG06.
 * The readers look up fixed element paths in a ResponseFile. They return nothing, or a default
 * result, when the expected values are absent.
 */
#include "declare/messages/DeclarationMessages.h"

#include "exchange/taxml/TaxMlText.h"

namespace vpt {
namespace {

bool WithPostcode(DeclarationWindow window)
{
    // Exempt and Refund windows carry yzbm, hymx, ccnssbrq, mstjxsrq and hgdzxfszyjksjkshm; NewCar
    // and TwoDCode send those tags empty or leave them out, so tag order differs per window.
    return window == DeclarationWindow::Exempt || window == DeclarationWindow::Refund;
}

QString BuyerBlock(const DeclarationForm &f, DeclarationWindow window)
{
    // nsrsbh and zjhm are trimmed, the other values go out as typed; TagList pairs the
    // space-separated names with the values in order.
    QString text = QStringLiteral("<nsrxxForm>") + TagList("djxh nsrsbh nsrmc nsrsfzjzlDm zjhm lxdh",
                                                     {f.djxh, f.nsrsbh.trimmed(), f.nsrmc, f.nsrsfzjzlDm, f.zjhm.trimmed(), f.lxdh});
    // For Exempt/Refund the sequence is lxdh, yzbm, dz, hyDm, hymx, djzclxDm; for the other
    // windows it is lxdh, dz, hyDm, djzclxDm.
    if (WithPostcode(window))
        text += Tag(QStringLiteral("yzbm"), f.yzbm);
    text += Tag(QStringLiteral("dz"), f.dz) + Tag(QStringLiteral("hyDm"), f.hyDm);
    if (WithPostcode(window))
        text += Tag(QStringLiteral("hymx"), f.hymx);
    return text + Tag(QStringLiteral("djzclxDm"), f.djzclxDm) + QStringLiteral("</nsrxxForm>");
}

// clsbdh ... cdsx, the vehicle's own data.
QString VehicleHead(const QStringList &values)
{
    // Callers must pass the values in this name order; both callers send clgzstsywlxDm, the third
    // name, as an empty value.
    return TagList("clsbdh fdjhm clgzstsywlxDm jdczccchgz clxlh clscqymc cllbDm1 cllxDm clcp clxh cldw zws pql clgzsrlnyzlDm "
             "zypz zdjsjg cdsx",
             values);
}

// clgzdsxDm ... clmc; a filing blanks the back-tax type, and the refund
// type unless it files a refund (whose type the server must know).
QString VehicleTail(const DeclarationForm &f, DeclarationWindow window, bool filing)
{
    const bool variant = WithPostcode(window);
    // Values pair with names by position, so invoiceTotal goes out as jdcxstyfpjg; ywlx,
    // clgzstsjsyjlxDm and ywszmhm are always empty.
    QString text = TagList("clgzdsxDm ywlx clgzsjsfsDm clgzstsjsyjlxDm clgzsmjstjDm xnyqclxDm ywszmhm ccnssbrq mstjxsrq gzrq nsqx "
                     "jdcxstyfpjg escfphyxpzjg xclsbdh",
                     {f.clgzdsxDm, {}, f.clgzsjsfsDm, {}, f.clgzsmjstjDm, f.xnyqclxDm, {}, variant ? f.ccnssbrq : QString(),
                      variant ? f.mstjxsrq : QString(), f.gzrq, f.nsqx, f.invoiceTotal});
    if (variant)
        text += Tag(QStringLiteral("hgdzxfszyjksjkshm"), f.hgdzxfszyjksjkshm);
    // With filing false (CG30, CG03) both type codes go out; a CG06 from the Refund window keeps
    // tdsfyylxDm but blanks clgzsbslxDm.
    return text
        + TagList("hggszyjksjkshm gswsjg gsje xfsse fj2 jwfy hdjsjg clgzssblxDm tdsfyylxDm clgzsbslxDm qtyxjgzmmc qtyxjgzmhm "
            "qtyxjgzmje clmc",
            {f.hggszyjksjkshm, f.gswsjg, f.gsje, f.xfsse, {}, f.jwfy, f.hdjsjg, f.clgzssblxDm,
             filing && window != DeclarationWindow::Refund ? QString() : f.tdsfyylxDm, filing ? QString() : f.clgzsbslxDm});
}

QString VehicleBlock(const DeclarationForm &f, DeclarationWindow window, bool filing)
{
    // Only clsbdh is trimmed among the vehicle values.
    return QStringLiteral("<clgzssbxxForm>")
        + VehicleHead({f.clsbdh.trimmed(), f.fdjhm, {}, f.jdczccchgz, f.clxlh, f.clscqymc, f.cllbDm1, f.cllxDm, f.clcp,
                       f.clxh, f.cldw, f.zws, f.pql, f.clgzsrlnyzlDm, f.zypz, f.zdjsjg, f.cdsx})
        + VehicleTail(f, window, filing) + QStringLiteral("</clgzssbxxForm>");
}

QString InvoiceGrids(const DeclarationForm &f)
{
    // The second-hand invoice grid (escfpcjGrid) is always sent with its tags but no values.
    return QStringLiteral("<fpcjGrid><fpcjGridlb>")
        + TagList("fpDm jdcxstyfphm fpkjrq jdcxstyfpjg jdcxstyfpjshj", {f.fpDm, f.jdcxstyfphm, f.fpkjrq, f.jdcxstyfpjg})
        + QStringLiteral("</fpcjGridlb></fpcjGrid><escfpcjGrid><escfpcjGridlb>")
        + TagList("escxstyfpdm escxstyfphm fpkjrq escxstyfpjg escxstyfpjshj", {})
        + QStringLiteral("</escfpcjGridlb></escfpcjGrid>");
}

QString Closing(const DeclarationForm &f)
{
    // yhjmse is always empty, and msbz gets no value here; Closing also ends the taxML root, so it
    // must come last.
    return TagList("sl1 yhjmse jsrq cdsxmc msbz", {f.sl1, {}, f.jsrq, f.cdsxmc}) + QStringLiteral("</taxML>");
}

} // namespace

QString BuildCg30Request(const DeclarationForm &form, DeclarationWindow window)
{
    // CG30 is never a filing, so the vehicle block keeps both refund and back-tax type codes.
    return kXmlHeader + TaxMlRoot("HXZGSB00083Request", RootOrder::Request) + BuyerBlock(form, window) + VehicleBlock(form, window, false)
        + InvoiceGrids(form) + Closing(form);
}

std::optional<CalculationResult> ReadCalculation(const QString &file)
{
    const ResponseFile answer(file);
    if (!answer.loaded())
        return std::nullopt;
    // Two answer shapes are accepted: the long one nests the sums under
    // clgzssbywbw/body/clgzssb/clgzssbhzxxForm and is preferred when present; otherwise the sums
    // are read directly from SBCgsJsResVO.
    const QDomElement long_ = answer.element(QStringLiteral("SBClgzsJsResVO/SBCgsClsbdhJkResVO/clgzssbywbw"));
    const QDomElement node = !long_.isNull()
        ? ResponseFile::Element(long_, QStringLiteral("body/clgzssb/clgzssbhzxxForm"))
        : answer.element(QStringLiteral("SBClgzsJsResVO/SBCgsJsResVO"));
    // Each field is a child of the chosen node; a null node only matters through the check below.
    auto text = [&](const char16_t *name) { return ResponseFile::Text(node, QString::fromUtf16(name)); };
    // An answer without the result would file zeros as the tax.
    if (node.isNull() || text(u"ynse").isEmpty() || text(u"yjjhj").isEmpty())
        return std::nullopt;
    // Fields are filled in the struct's declared order, so adding a member means adding its tag
    // here at the same position.
    return CalculationResult{text(u"sbjsjg"), text(u"jsjg"), text(u"ynse"),   text(u"msjse"),
                             text(u"sqtsje"), text(u"ybtse"), text(u"znj"),   text(u"yjjhj"),
                             text(u"xjqxrq"), text(u"sl1"),  text(u"sbqxrq")};
}

QString BuildCg03Request(const TVerifiedBuyer &b, const TFetchedVehicle &v, const DeclarationForm &form)
{
    // The nsrxxForm here always has the full Exempt-style order with yzbm and hymx, filled from
    // the verified buyer: lxdz goes out as dz, gjhy as hyDm and hydm as hymx.
    return kXmlHeader + TaxMlRoot("HXZGSB00083Request", RootOrder::Request) + QStringLiteral("<nsrxxForm>")
        + TagList("djxh nsrsbh nsrmc nsrsfzjzlDm zjhm lxdh yzbm dz hyDm hymx djzclxDm",
            {b.djxh, b.nsrsbh, b.nsrmc, b.sfzjlx_dm, b.sfzjhm, b.lxdh, b.yzbm, b.lxdz, b.gjhy, b.hydm, b.djzclx})
        + QStringLiteral("</nsrxxForm><clgzssbxxForm>")
        + VehicleHead({v.clsbdh, v.fdjhm, {}, v.jdczccchgz, v.clxlh, v.clscqymc, v.cllbDm1, v.cllxDm, v.clcp, v.clxh, v.cldw,
                       v.zws, v.pql, v.clgzsrlnyzlDm, v.zypz, v.zdjsjg, v.cdsx})
        + VehicleTail(form, DeclarationWindow::Exempt, false) + QStringLiteral("</clgzssbxxForm>") + Closing(form);
}

ExemptionRecordResult ReadExemptionRecord(const QString &file)
{
    // Y means recorded, ING still in progress and N failed. Any other BAJG value gives the default
    // result, not recorded and with an empty message, which callers can tell apart as an unknown
    // answer.
    const QString bajg = ResponseFile(file).text(QStringLiteral("BAXXS/BAXX/BAJG"));
    if (bajg == QLatin1String("Y"))
        return {true, QStringLiteral("减免备案成功。")};
    if (bajg == QLatin1String("ING"))
        return {false, QStringLiteral("正在减免备案中。")};
    if (bajg == QLatin1String("N"))
        return {false, QStringLiteral("减免备案失败。")};
    return {};
}

QString BuildCg06Request(const DeclarationForm &form, const CalculationResult &s, const FilingAgent &a,
                         const QString &hallCode, DeclarationWindow window)
{
    const bool variant = WithPostcode(window);
    // The filing's nsqx is the filing deadline the calculation answered, not
    // the payment term the calculation request carried.
    DeclarationForm filed = form;
    // Only the copy is changed, so the caller's form keeps its payment term for later calculation
    // requests.
    filed.nsqx = s.sbqxrq;
    // Filing uses the 00084 root with RootOrder::Filing and wraps the buyer, vehicle and sum
    // blocks in clgzssbywbw/body/clgzssb, while the relief and affix blocks sit outside that
    // wrapper.
    QString text = kXmlHeader + TaxMlRoot("HXZGSB00084Request", RootOrder::Filing)
        + QStringLiteral("<clgzssbywbw bbh=\"String\" xmlbh=\"String\" xmlmc=\"String\"><body><clgzssb>")
        + BuyerBlock(filed, window) + VehicleBlock(filed, window, true) + QStringLiteral("<clgzssbhzxxForm>")
        + TagList("sbjsjg jsjg sl1 msjse ynse ybtse yjse fpjgzsbz znj yjjhj sqtsje",
            {s.sbjsjg, s.jsjg, s.sl1, s.msjse, s.ynse, s.ybtse, s.sqtsje, {}, s.znj, s.yjjhj});
    // scmszssj is added only for the NewCar and TwoDCode windows.
    if (!variant)
        text += Tag(QStringLiteral("scmszssj"));
    // Only the four agent fields get values; jsr through dlrsfzjhm1 are always empty.
    text += QStringLiteral("</clgzssbhzxxForm><fjxxForm>")
        + TagList("dlrmc bsrxm dlrdz dlrlxdh jsr jsrq slswjgmc dlrsfzjzlDm1 dlrsfzjhm1", {a.dlrmc, a.bsrxm, a.dlrdz, a.dlrlxdh})
        + QStringLiteral("</fjxxForm><flzlGrid><flzlGridlb>") + TagList("flzlDm flzlmc flzlcllxDm flzlbslxDm sfbb sfcy sfgd check", {})
        + QStringLiteral("</flzlGridlb></flzlGrid>") + InvoiceGrids(filed)
        + QStringLiteral("<yjsxxGrid><yjsxxGridlb>") + TagList("pzzlDm pzzg pzhm sjje", {})
        + QStringLiteral("</yjsxxGridlb></yjsxxGrid></clgzssb></body></clgzssbywbw><jmxxGrid><jmxxGridlb>")
        + Tag(QStringLiteral("yhpzuuid")) + QStringLiteral("</jmxxGridlb></jmxxGrid><YsptAffixVO>") + TagList("lsid sbbwz", {})
        + QStringLiteral("</YsptAffixVO><SBCgsSaveAffixVO>")
        + TagList("msbz lcslid flcrwmxuuid sbbwz zsjgDm fj2", {variant ? QStringLiteral("ms1") : QString(), {}, {}, {}, hallCode})
        + QStringLiteral("</SBCgsSaveAffixVO></taxML>");
    return text;
}

FilingResult ReadFiling(const QString &file)
{
    const ResponseFile answer(file);
    const QString feedback = answer.text(QStringLiteral("SBFK/FKXX"));
    // Only FKDM "0" counts as accepted, and it then shows the fixed success text; any other code
    // makes FKXX the message as well.
    if (answer.text(QStringLiteral("SBFK/FKDM")) == QLatin1String("0"))
        return {true, QString::fromUtf16(kFiledText), feedback};
    return {false, feedback, feedback};
}

} // namespace vpt
