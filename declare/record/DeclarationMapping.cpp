/*
 * Turns the window's plain values into the stored row, the print record and the request body, and
 * turns a stored row back into window values. Two tables, kTexts and kDates, pair each window
 * value with its TWssbxx column. StoredRecord and FieldsFromRecord walk these tables in both
 * directions, so a value added to a table is saved and restored alike. PrintRecord and RequestForm
 * assign by hand instead: for each window kind they choose which values to carry, and whether a
 * combo value goes out as its dictionary code or as the shown name. Every code lookup goes through
 * the TDdUtil dictionary the caller passes in.
 */
#include "declare/record/DeclarationMapping.h"

#include "store/dict/DdUtil.h"

namespace vpt {
namespace {

// Name ⇄ code in one list of the dictionary.
struct Codes {
    const TDdUtil &dict;
    QString code(const char *list, const QString &name) const { return dict.NameToCode(QLatin1String(list), name); }
    QString name(const char *list, const QString &code) const { return dict.CodeToName(QLatin1String(list), code); }
};

} // namespace

// Only TwoDCode uses its own identity-document list; every other enumerator gets sfzjlx.
QString IdTypeList(DeclarationWindow window)
{
    return window == DeclarationWindow::TwoDCode ? QStringLiteral("sfzjlx_ewm") : QStringLiteral("sfzjlx");
}

// Example: Abroad gives "2". None falls out of the switch and returns an empty string, so a window
// with neither radio button set stores and sends no place.
QString PlaceCode(PurchasePlace place)
{
    switch (place) {
    case PurchasePlace::Domestic: return QStringLiteral("1");
    case PurchasePlace::Abroad: return QStringLiteral("2");
    case PurchasePlace::None: break;
    }
    return {};
}

namespace {

// A text of the window and the column it is stored in; with a list, the
// window shows the name and the column holds the code.
struct TextLink {
    // Member pointers let one loop read and write any field and column pair without naming them.
    QString DeclarationFields::*field;
    QString TWssbxx::*column;
    const char *list;   // nullptr: stored as shown; kIdList: the window's identity document list
};
// kIdList is told apart by its address, not its text. ListOf compares the pointer, so a CODE entry
// marked with it never uses this string as a list name and gets the window's identity list
// instead.
constexpr const char kIdList[] = "";

// TEXT copies a value unchanged; CODE marks the value as a dictionary name whose code is stored.
#define TEXT(f, c) TextLink{&DeclarationFields::f, &TWssbxx::c, nullptr}
#define CODE(f, c, l) TextLink{&DeclarationFields::f, &TWssbxx::c, l}
// StoredRecord and FieldsFromRecord read each entry in both directions, so every entry must pair a
// field and a column of the same meaning. Values missing from this table, such as the place and
// the hall code, are handled after the loops.
const TextLink kTexts[] = {
    CODE(idType, GCR_SFZJZL, kIdList), TEXT(nsrsbh, GCR_NSRSBH), TEXT(idNum, GCR_SFZJHM), TEXT(nsrmc, GCR_NSRMC),
    CODE(gbhy, GCR_GBHY, "gbhy"), TEXT(lxdh, GCR_LXDH), CODE(djzclx, GCR_DJZCLX, "djzclx"), TEXT(lxdz, GCR_LXDZ),
    CODE(hymx, GCR_HYMX, "hymx"), TEXT(postcode, GCR_YZBM),
    TEXT(clsbdm, FSZL_CLSBDM), TEXT(hgzbh, FSZL_HGZBH), TEXT(cp, FSZL_CP), CODE(cdsx, FSZL_CDSX, "cdsx"),
    CODE(cllb, FSZL_CLLB, "cllb"), TEXT(fdjhm, FSZL_FDJHM), TEXT(dw, FSZL_DW), CODE(cllx, FSZL_CLLX, "cllx"),
    CODE(rlnyzl, FSZL_RLNYZL, "rlnyzl"), TEXT(zw, FSZL_ZW), TEXT(xh, FSZL_XH), TEXT(pql, FSZL_PQL),
    TEXT(scqymc, FSZL_SCQYMC), TEXT(zypz, FSZL_ZYPZ), TEXT(hdjsjg, FSZL_HDJSJG), TEXT(zdjsjg, FSZL_ZDJSJG),
    TEXT(jdcjshj, FSZL_JDCBHSHJ), CODE(sblx, FSZL_SBLX, "sblx"), CODE(tslx, FSZL_TSLX, "tslx"),
    CODE(jsfs, FSZL_JSFS, "jsfs"), CODE(bslx, FSZL_BSLX, "bslx"), CODE(tsjslx, FSZL_TSJSLX, "tsjslx"),
    CODE(qclxdm, FSZL_XNYQCLXDM, "xnyqclxdm"), CODE(dzxxlx, FSZL_DZXXLX, "dzxxlx"), TEXT(ywszmhm, FSZL_YWSZMHM),
    CODE(mjtj, FSZL_MSTJ, "mjstj"),
    TEXT(jwfy, FSZL_JWFY), TEXT(fpdm, FPXX_FPDM), TEXT(fphm, FPXX_FPHM), TEXT(bhsjg, FPXX_JDCBHSJG),
    TEXT(hsjg, FPXX_JDCHSJG), TEXT(gsjkshm, FSZL_HGGSZYJKSHM), TEXT(wsjg, FSZL_GSWSJG), TEXT(gs, FSZL_GS),
    TEXT(xfs, FSZL_XFS), TEXT(xfsjkshm, FSZL_HGXFSJKSHM), TEXT(qtyxpzmc, QTYXPZMC), TEXT(qtyxpzhm, QTYXPZHM),
    TEXT(qtyxpzjg, QTYXPZJG),
    TEXT(sbjsjg, SKJSXX_SBJSJG), CODE(sl, SKJSXX_SL, "sl"), TEXT(ynse, SKJSXX_YNSE), TEXT(znj, SKJSXX_ZNJ),
    TEXT(yjjhj, SKJSXX_YJJHJ), TEXT(mjse, SKJSXX_MJSE), TEXT(ybtse, SKJSXX_YBTSE), TEXT(yjse, SKJSXX_YJSE),
    TEXT(jsjg, SKJSXX_JSJG),
    TEXT(dlrmc, DLRXX_DLRMC), TEXT(dlrlxdh, DLRXX_DLRLXDH), TEXT(dlrlxdz, DLRXX_DLRLXDZ),
    CODE(dlrsfzjzl, DLRXX_DLRSFZJZL, kIdList), TEXT(dlrsfzjhm, DLRXX_DLRSFZJHM), TEXT(dljbr, DLRXX_DLJBR),
    TEXT(slr, DLRXX_SLR), TEXT(bsdt, SLSWJGMC),
};
#undef TEXT
#undef CODE

// A date of the window and its "YYYY-MM-DD" column.
struct DateLink {
    QDate DeclarationFields::*field;
    QString TWssbxx::*column;
};
// Dates go through DateText and DateFromText. An invalid QDate is stored as an empty column, and
// an empty or malformed column reads back as an invalid date.
const DateLink kDates[] = {
    {&DeclarationFields::gzrq, &TWssbxx::FSZL_GZRQ},         {&DeclarationFields::ccnssbrq, &TWssbxx::FSZL_CCNSSBRQ},
    {&DeclarationFields::xsrq, &TWssbxx::FSZL_MSTJXSRQ},     {&DeclarationFields::fpkjrq, &TWssbxx::FPXX_FPKJRQ},
    {&DeclarationFields::xjrq, &TWssbxx::FSZL_SKXJRQ},       {&DeclarationFields::slrq, &TWssbxx::DLRXX_SLRQ},
};

QString ListOf(const TextLink &link, DeclarationWindow window)
{
    return link.list == kIdList ? IdTypeList(window) : QLatin1String(link.list);
}

} // namespace

TWssbxx StoredRecord(const DeclarationFields &f, const TDdUtil &dict, DeclarationWindow window, const QString &hallCode)
{
    TWssbxx r;
    // Example: a cllb shown as a name is stored as the code NameToCode finds for it in the cllb
    // list; TEXT entries go straight across.
    for (const TextLink &link : kTexts)
        r.*link.column = link.list ? dict.NameToCode(ListOf(link, window), f.*link.field) : f.*link.field;
    for (const DateLink &link : kDates)
        r.*link.column = DateText(f.*link.field);
    // The place and the hall are outside the tables: the place becomes "1", "2" or "" through
    // PlaceCode, and the hall code comes from the caller as it is.
    r.FSZL_GZDSX = PlaceCode(f.place);
    r.SLSWJGDM = hallCode;
    if (window == DeclarationWindow::TwoDCode) {
        // The form the hall scans asks for none of these; the window keeps
        // them only because it shares its controls with the other windows.
        for (QString TWssbxx::*column :
             {&TWssbxx::FSZL_DZXXLX, &TWssbxx::FSZL_TSLX, &TWssbxx::FSZL_BSLX, &TWssbxx::FSZL_TSJSLX,
              &TWssbxx::FSZL_CCNSSBRQ, &TWssbxx::FSZL_MSTJXSRQ, &TWssbxx::FSZL_MSTJ, &TWssbxx::FSZL_QTYXJGZMMC,
              &TWssbxx::FSZL_QTYXJGZMHM, &TWssbxx::FSZL_SKXJRQ, &TWssbxx::FSZL_QTYXJGZMJE, &TWssbxx::SKJSXX_SBJSJG,
              &TWssbxx::SKJSXX_JSJG, &TWssbxx::SKJSXX_SL, &TWssbxx::SKJSXX_YNSE, &TWssbxx::SKJSXX_MJSE,
              &TWssbxx::SKJSXX_YJSE, &TWssbxx::SKJSXX_YBTSE, &TWssbxx::SKJSXX_ZNJ, &TWssbxx::SKJSXX_YJJHJ})
            (r.*column).clear();
    }
    return r;
}

DeclarationFields FieldsFromRecord(const TWssbxx &r, const TDdUtil &dict, DeclarationWindow window)
{
    DeclarationFields f;
    for (const TextLink &link : kTexts)
        f.*link.field = link.list ? dict.CodeToName(ListOf(link, window), r.*link.column) : r.*link.column;
    for (const DateLink &link : kDates)
        f.*link.field = DateFromText(r.*link.column);
    // Only "2" reads back as Abroad. "1", an empty column and any other text all give Domestic, so
    // None never comes back from a stored row.
    f.place = r.FSZL_GZDSX == QLatin1String("2") ? PurchasePlace::Abroad : PurchasePlace::Domestic;
    return f;
}

TWssbxx PrintRecord(const DeclarationFields &f, const TDdUtil &dict, DeclarationWindow window, const QDate &today)
{
    // Unlike StoredRecord, this prints some combo values as their shown names (idType, cllb,
    // dlrsfzjzl) and codes only those passed through c.code; which columns are filled depends on
    // the window kind.
    const Codes c{dict};
    const bool newCar = window == DeclarationWindow::NewCar;
    const bool twoD = window == DeclarationWindow::TwoDCode;
    TWssbxx r;
    // The date is written with the Chinese year, month and day marks, and month and day are
    // zero-padded.
    r.TBRQ = QStringLiteral("填表日期：") + today.toString(QStringLiteral("yyyy年MM月dd日"));
    r.GCR_NSRSBH = f.nsrsbh;
    r.GCR_NSRMC = f.nsrmc;
    r.GCR_SFZJHM = f.idNum;
    r.GCR_LXDH = f.lxdh;
    r.GCR_YZBM = f.postcode;
    r.GCR_LXDZ = f.lxdz;
    r.GCR_SFZJZL = f.idType;
    r.GCR_GBHY = c.code("gbhy", f.gbhy);
    r.GCR_DJZCLX = c.code("djzclx", f.djzclx);
    r.FSZL_HGZBH = f.hgzbh;
    r.FSZL_CP = f.cp;
    r.FSZL_CLSBDM = f.clsbdm;
    r.FSZL_FDJHM = f.fdjhm;
    r.FSZL_DW = f.dw;
    r.FSZL_SCQYMC = f.scqymc;
    r.FSZL_PQL = f.pql;
    r.FSZL_ZW = f.zw;
    r.FSZL_ZYPZ = f.zypz;
    r.FSZL_JWFY = f.jwfy;
    r.FSZL_CLLB = f.cllb;
    r.FSZL_GZRQ = DateText(f.gzrq);
    r.FSZL_GSWSJG = f.wsjg;
    r.FSZL_GS = f.gs;
    r.FSZL_XFS = f.xfs;
    r.FPXX_FPDM = f.fpdm;
    r.FPXX_FPHM = f.fphm;
    r.FPXX_JDCBHSJG = f.bhsjg;
    r.DLRXX_DLRMC = f.dlrmc;
    r.DLRXX_DLRSFZJHM = f.dlrsfzjhm;
    r.DLRXX_DLJBR = f.dljbr;
    r.DLRXX_DLRSFZJZL = f.dlrsfzjzl;
    // Only NewCar and TwoDCode print the place and the price with tax. Here any place but
    // Domestic, None included, prints as "2", which differs from PlaceCode.
    if (newCar || twoD) {
        r.FSZL_GZDSX = f.place == PurchasePlace::Domestic ? QStringLiteral("1") : QStringLiteral("2");
        r.FPXX_JDCHSJG = f.hsjg;
    }
    // The tax figures and the exemption condition print for every window kind except TwoDCode,
    // whose stored row also clears them.
    if (!twoD) {
        r.SKJSXX_SBJSJG = f.sbjsjg;
        r.SKJSXX_JSJG = f.jsjg;
        r.SKJSXX_YNSE = f.ynse;
        r.SKJSXX_MJSE = f.mjse;
        r.SKJSXX_YJSE = f.yjse;
        r.FSZL_MSTJ = f.mjtj;
    }
    if (newCar)
        r.BSDTMC = f.bsdt;
    // TwoDCode prints codes for the remaining combo boxes, along with the invoice date, acceptance
    // data and other-voucher fields that no other kind prints.
    if (twoD) {
        r.GCR_HYMX = c.code("hymx", f.hymx);
        r.FSZL_CLLX = c.code("cllx", f.cllx);
        r.FSZL_RLNYZL = c.code("rlnyzl", f.rlnyzl);
        r.FSZL_CDSX = c.code("cdsx", f.cdsx);
        r.FSZL_SBLX = c.code("sblx", f.sblx);
        r.FSZL_JSFS = c.code("jsfs", f.jsfs);
        r.FSZL_XNYQCLXDM = c.code("xnyqclxdm", f.qclxdm);
        r.FSZL_HDJSJG = f.hdjsjg;
        r.FSZL_XH = f.xh;
        r.FSZL_ZDJSJG = f.zdjsjg;
        r.FSZL_YWSZMHM = f.ywszmhm;
        r.FSZL_JDCBHSHJ = f.jdcjshj;
        r.FSZL_HGXFSJKSHM = f.xfsjkshm;
        r.FSZL_HGGSZYJKSHM = f.gsjkshm;
        r.FPXX_FPKJRQ = DateText(f.fpkjrq);
        r.DLRXX_SLRQ = DateText(f.slrq);
        r.DLRXX_DLRLXDH = f.dlrlxdh;
        r.DLRXX_DLRLXDZ = f.dlrlxdz;
        r.DLRXX_SLR = f.slr;
        r.QTYXPZMC = f.qtyxpzmc;
        r.QTYXPZHM = f.qtyxpzhm;
        r.QTYXPZJG = f.qtyxpzjg;
    }
    return r;
}

// Builds the body the same way for every window kind; the window argument only selects the
// identity-document list. djxh and clxlh come from the caller, not from the fields.
DeclarationForm RequestForm(const DeclarationFields &f, const TDdUtil &dict, DeclarationWindow window,
                            const QString &djxh, const QString &clxlh)
{
    const Codes c{dict};
    DeclarationForm d;
    d.djxh = djxh;
    d.nsrsbh = f.nsrsbh;
    d.nsrmc = f.nsrmc;
    d.nsrsfzjzlDm = dict.NameToCode(IdTypeList(window), f.idType);
    d.zjhm = f.idNum;
    d.lxdh = f.lxdh;
    d.yzbm = f.postcode;
    d.dz = f.lxdz;
    d.hyDm = c.code("gbhy", f.gbhy);
    d.hymx = c.code("hymx", f.hymx);
    d.djzclxDm = c.code("djzclx", f.djzclx);

    d.clsbdh = f.clsbdm;
    d.fdjhm = f.fdjhm;
    d.jdczccchgz = f.hgzbh;
    d.clxlh = clxlh;
    d.clscqymc = f.scqymc;
    d.cllbDm1 = c.code("cllb", f.cllb);
    d.cllxDm = c.code("cllx", f.cllx);
    d.clcp = f.cp;
    d.clxh = f.xh;
    d.cldw = f.dw;
    d.zws = f.zw;
    d.pql = f.pql;
    d.clgzsrlnyzlDm = c.code("rlnyzl", f.rlnyzl);
    d.zypz = f.zypz;
    d.zdjsjg = f.zdjsjg;
    d.cdsx = c.code("cdsx", f.cdsx);
    // Example: Domestic gives "1"; None gives an empty code.
    d.clgzdsxDm = PlaceCode(f.place);
    d.clgzsjsfsDm = c.code("jsfs", f.jsfs);
    // The exemption condition is looked up in the "mjstj" list, the same list kTexts uses for
    // mjtj.
    d.clgzsmjstjDm = c.code("mjstj", f.mjtj);
    d.xnyqclxDm = c.code("xnyqclxdm", f.qclxdm);
    d.ccnssbrq = DateText(f.ccnssbrq);
    d.mstjxsrq = DateText(f.xsrq);
    d.gzrq = DateText(f.gzrq);
    // nsqx comes from the payment deadline, so it is empty while the window hides that date and
    // leaves it invalid.
    d.nsqx = DateText(f.xjrq);
    d.invoiceTotal = f.jdcjshj;
    d.hgdzxfszyjksjkshm = f.xfsjkshm;
    d.hggszyjksjkshm = f.gsjkshm;
    d.gswsjg = f.wsjg;
    d.gsje = f.gs;
    d.xfsse = f.xfs;
    d.jwfy = f.jwfy;
    d.hdjsjg = f.hdjsjg;
    d.clgzssblxDm = c.code("sblx", f.sblx);
    d.tdsfyylxDm = c.code("tslx", f.tslx);
    d.clgzsbslxDm = c.code("bslx", f.bslx);

    d.fpDm = f.fpdm;
    d.jdcxstyfphm = f.fphm;
    d.fpkjrq = DateText(f.fpkjrq);
    d.jdcxstyfpjg = f.bhsjg;
    d.sl1 = f.sl;
    d.jsrq = DateText(f.slrq);
    // cdsxmc carries the shown name, while cdsx above carries its code.
    d.cdsxmc = f.cdsx;
    return d;
}

// Aggregate initialisation: the four values must follow FilingAgent's member order of name,
// handler, address and phone.
FilingAgent AgentOf(const DeclarationFields &f)
{
    return {f.dlrmc, f.dljbr, f.dlrlxdz, f.dlrlxdh};
}

} // namespace vpt
