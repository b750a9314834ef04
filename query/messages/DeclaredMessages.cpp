#include "query/messages/DeclaredMessages.h"

#include "exchange/core/MiniXml.h"
#include "exchange/taxml/TaxMlText.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>


namespace vpt {
namespace {

// Where a column's value sits in a downloaded item: the item itself, the
// embedded document's outer group, or one of the declaration's groups.
enum class Group { Item, Document, Buyer, Vehicle, Sums, Agent, Invoice };

struct Source {
    const char *column;
    QString TWssbxx::*field;
    Group group;
    const char *element;
};

#define FROM(column, group, element) Source{#column, &TWssbxx::column, Group::group, element}

// Every column an answer can fill. SKJSXX_SL is not among them: the answer
// names the rate, and the dictionary turns the name into the stored code.
const Source kSources[] = {
    FROM(SBZGSM, Item, "SBZTMS"), FROM(SBRQ, Item, "SBRQ"),
    FROM(GCR_NSRSBH, Buyer, "nsrsbh"), FROM(GCR_NSRMC, Buyer, "nsrmc"), FROM(GCR_SFZJZL, Buyer, "nsrsfzjzlDm"),
    FROM(GCR_LXDH, Buyer, "lxdh"), FROM(GCR_YZBM, Buyer, "yzbm"), FROM(GCR_SFZJHM, Buyer, "zjhm"),
    FROM(GCR_GBHY, Buyer, "hyDm"), FROM(GCR_HYMX, Buyer, "hymx"), FROM(GCR_DJZCLX, Buyer, "djzclxDm"),
    FROM(GCR_LXDZ, Buyer, "dz"),
    FROM(FSZL_HGZBH, Vehicle, "jdczccchgz"), FROM(FSZL_CP, Vehicle, "clcp"), FROM(FSZL_CLSBDM, Vehicle, "clsbdh"),
    FROM(FSZL_CLLB, Vehicle, "cllbDm1"), FROM(FSZL_FDJHM, Vehicle, "fdjhm"), FROM(FSZL_DW, Vehicle, "cldw"),
    FROM(FSZL_CLLX, Vehicle, "cllxDm"), FROM(FSZL_RLNYZL, Vehicle, "clgzsrlnyzlDm"), FROM(FSZL_HDJSJG, Vehicle, "hdjsjg"),
    FROM(FSZL_XH, Vehicle, "clxh"), FROM(FSZL_PQL, Vehicle, "pql"), FROM(FSZL_ZDJSJG, Vehicle, "zdjsjg"),
    FROM(FSZL_ZW, Vehicle, "zws"), FROM(FSZL_CDSX, Vehicle, "cdsx"), FROM(FSZL_SCQYMC, Vehicle, "clscqymc"),
    FROM(FSZL_GZDSX, Document, "clgzdsxDm"),
    FROM(FSZL_ZYPZ, Vehicle, "zypz"), FROM(FSZL_SBLX, Vehicle, "clgzssblxDm"), FROM(FSZL_TSLX, Vehicle, "tdsfyylxDm"),
    FROM(FSZL_JSFS, Vehicle, "clgzsjsfsDm"), FROM(FSZL_BSLX, Vehicle, "clgzsbslxDm"), FROM(FSZL_JWFY, Vehicle, "jwfy"),
    FROM(FSZL_CCNSSBRQ, Vehicle, "ccnssbrq"), FROM(FSZL_MSTJXSRQ, Vehicle, "mstjxsrq"), FROM(FSZL_GZRQ, Vehicle, "gzrq"),
    FROM(FSZL_XNYQCLXDM, Vehicle, "xnyqclxDm"), FROM(FSZL_YWSZMHM, Vehicle, "ywszmhm"),
    FROM(FSZL_JDCBHSHJ, Vehicle, "jdcxstyfpjg"), FROM(FSZL_HGXFSJKSHM, Vehicle, "hgdzxfszyjksjkshm"),
    FROM(FSZL_HGGSZYJKSHM, Vehicle, "hggszyjksjkshm"), FROM(FSZL_GSWSJG, Vehicle, "gswsjg"), FROM(FSZL_GS, Vehicle, "gsje"),
    FROM(FSZL_XFS, Vehicle, "xfsse"),
    FROM(SKJSXX_SBJSJG, Sums, "sbjsjg"), FROM(SKJSXX_JSJG, Sums, "jsjg"), FROM(SKJSXX_YNSE, Sums, "ynse"),
    FROM(SKJSXX_MJSE, Sums, "msjse"), FROM(SKJSXX_YJSE, Sums, "yjse"), FROM(SKJSXX_YBTSE, Sums, "ybtse"),
    FROM(SKJSXX_ZNJ, Sums, "znj"), FROM(SKJSXX_YJJHJ, Sums, "yjjhj"),
    FROM(FPXX_FPDM, Invoice, "fpDm"), FROM(FPXX_FPHM, Invoice, "jdcxstyfphm"), FROM(FPXX_FPKJRQ, Invoice, "fpkjrq"),
    FROM(FPXX_JDCBHSJG, Invoice, "jdcxstyfpjg"),
    FROM(DLRXX_DLRMC, Agent, "dlrmc"), FROM(DLRXX_DLRLXDH, Agent, "dlrlxdh"), FROM(DLRXX_DLRLXDZ, Agent, "dlrdz"),
    FROM(DLRXX_DLRSFZJZL, Agent, "dlrsfzjzlDm1"), FROM(DLRXX_DLRSFZJHM, Agent, "dlrsfzjhm1"),
    FROM(DLRXX_DLJBR, Agent, "bsrxm"),
};

#undef FROM

// The text of the first child of each name of the element the reader
// stands on (as an element's text: every text inside it); the reader then
// stands on its end.
QHash<QString, QString> FirstTexts(QXmlStreamReader &xml)
{
    QHash<QString, QString> texts;
    while (xml.readNextStartElement()) {
        const QString name = xml.qualifiedName().toString();
        const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        if (!texts.contains(name))
            texts.insert(name, text);
    }
    return texts;
}

// The groups of a filed declaration document. Thousands of them come with
// one download, each already text: the small reader of the exchange parses
// them several times faster than a general one.
struct Document {
    std::optional<xml::Node> root;
    const xml::Node *outer = nullptr;   // clgzssbywbw
    const xml::Node *declaration = nullptr;   // body/clgzssb

    explicit Document(const QString &text) : root(xml::Parse(text.toStdString()))
    {
        outer = root ? root->child("clgzssbywbw") : nullptr;
        const xml::Node *body = outer ? outer->child("body") : nullptr;
        declaration = body ? body->child("clgzssb") : nullptr;
    }
    const xml::Node *group(const char *name) const { return declaration ? declaration->child(name) : nullptr; }
};

DeclaredItem ReadItem(const QHash<QString, QString> &item)
{
    DeclaredItem out;
    out.sblx = item.value(QStringLiteral("SBLX"));
    out.clsbdh = item.value(QStringLiteral("CLSBDH"));
    out.record.SBZL = DeclaredKind(out.sblx);
    out.record.SBZT = QString::fromLatin1(kSbztFiled);
    const Document document(item.value(QStringLiteral("SBBWSJ")));
    const xml::Node *invoices = document.group("fpcjGrid");
    const xml::Node *groups[] = {
        nullptr, document.outer, document.group("nsrxxForm"), document.group("clgzssbxxForm"),
        document.group("clgzssbhzxxForm"), document.group("fjxxForm"), invoices ? invoices->child("fpcjGridlb") : nullptr,
    };
    for (const Source &source : kSources) {
        if (source.group == Group::Item) {
            const auto value = item.constFind(QLatin1String(source.element));
            if (value == item.cend())
                continue;
            out.record.*source.field = *value;
        } else {
            const xml::Node *group = groups[int(source.group)];
            const xml::Node *value = group ? group->child(source.element) : nullptr;
            if (!value)
                continue;
            out.record.*source.field = QString::fromStdString(value->text);
        }
        out.carried << QString::fromLatin1(source.column);
    }
    const xml::Node *sums = groups[int(Group::Sums)];
    const xml::Node *rate = sums ? sums->child("sl1") : nullptr;
    out.carriesRate = rate != nullptr;
    out.sl1 = rate ? QString::fromStdString(rate->text) : QString();
    return out;
}

} // namespace

QString BuildCg04Request(const QString &gcrsbh, const QString &cjh)
{
    return kXmlHeader + QStringLiteral("<taxML><request>")
        + Tags({QStringLiteral("jxssbh"), QStringLiteral("jxsdjxh"), QStringLiteral("gcrsbh"), QStringLiteral("gcrdjxh"),
                QStringLiteral("cjh")},
               {{}, {}, gcrsbh, {}, cjh})
        + QStringLiteral("</request></taxML>");
}

ServiceOutcome ReadDeclarationVoid(const QString &file)
{
    const ResponseFile answer(file);
    return {answer.text(QStringLiteral("response/fkdm")) == QLatin1String("0"), answer.text(QStringLiteral("response/fkxx"))};
}

QString BuildCg05Request(const QString &nsrsbh, const QString &from, const QString &to)
{
    return kXmlHeader + QStringLiteral("<CG05REQUEST>")
        + Tags({QStringLiteral("NSRSBH"), QStringLiteral("SBRQQ"), QStringLiteral("SBRQZ")}, {nsrsbh, from, to})
        + QStringLiteral("</CG05REQUEST>");
}

QString DeclaredKind(const QString &sblx)
{
    if (sblx == QLatin1String("0100"))
        return QString::fromLatin1(kSbzlNewCar);
    if (sblx == QLatin1String("0202"))
        return QString::fromLatin1(kSbzlExempt);
    if (sblx == QLatin1String("0203"))
        return QString::fromLatin1(kSbzlRefund);
    return {};
}

std::optional<QList<DeclaredItem>> ReadDeclaredFile(const QString &file)
{
    // A dealer's download holds thousands of declarations, each with its
    // whole document inside: read as a stream, not as one tree.
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    QXmlStreamReader xml(&in);
    if (!xml.readNextStartElement())
        return std::nullopt;
    QList<DeclaredItem> items;
    bool listSeen = false;
    while (xml.readNextStartElement()) {
        if (listSeen || xml.qualifiedName() != QLatin1String("SBXXGRLD")) {
            xml.skipCurrentElement();
            continue;
        }
        listSeen = true;
        while (xml.readNextStartElement())
            items << ReadItem(FirstTexts(xml));
    }
    // Whatever follows the list (or an unclosed document element) does not
    // take back the items read; a document that breaks before is no answer.
    if (xml.hasError() && !listSeen)
        return std::nullopt;
    return items;
}

} // namespace vpt
