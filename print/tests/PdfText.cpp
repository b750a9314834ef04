/*
 * Turns a PDF into words with page-relative boxes in millimetres by running poppler's pdftotext
 * with -bbox and parsing its XHTML output, then lets tests search those words. Each page element
 * starts a new page entry, and every word element after it is tied to the last page seen. Word
 * text passes through unifyRadicals, whose table is built once from the installed CJK fonts, so
 * that a radical in the PDF's text map compares equal to the ideograph a test looks for.
 */
#include "PdfText.h"

#include <QFont>
#include <QHash>
#include <QProcess>
#include <QRawFont>
#include <QXmlStreamReader>

namespace {
// pdftotext reports points, 72 to the inch; an A4 width of 595.28 pt becomes 210 mm.
constexpr double kMmPerPt = 25.4 / 72.0;

// CJK fonts share one glyph between an ideograph and a radical (人 and
// U+2F08, 页 and U+2EDA), and the PDF's text map may name the radical. Map
// every radical back to the ideograph that has the same glyph in the fonts
// the forms print with; full-width punctuation stays as printed.
QHash<char16_t, char16_t> radicalMap()
{
    QHash<char16_t, char16_t> map;
    for (const char *family : {"Noto Serif CJK SC", "Noto Sans CJK SC"}) {
        QFont font;
        font.setFamily(QString::fromLatin1(family));
        const QRawFont raw = QRawFont::fromFont(font);
        // A raw font that is not valid is skipped; with no valid font, the map stays empty and
        // text is left as extracted.
        if (!raw.isValid())
            continue;
        QString ideographs;
        for (char16_t ch = 0x4E00; ch <= 0x9FFF; ++ch)
            ideographs += QChar(ch);
        const QList<quint32> glyphs = raw.glyphIndexesForString(ideographs);
        QHash<quint32, char16_t> byGlyph;
        for (qsizetype i = 0; i < glyphs.size() && i < ideographs.size(); ++i)
            if (glyphs[i] != 0 && !byGlyph.contains(glyphs[i]))
                byGlyph.insert(glyphs[i], ideographs.at(i).unicode());
        QString radicals;
        for (char16_t ch = 0x2E80; ch <= 0x2FDF; ++ch)
            radicals += QChar(ch);
        const QList<quint32> rg = raw.glyphIndexesForString(radicals);
        for (qsizetype i = 0; i < rg.size() && i < radicals.size(); ++i)
            if (rg[i] != 0 && byGlyph.contains(rg[i]) && !map.contains(radicals.at(i).unicode()))
                map.insert(radicals.at(i).unicode(), byGlyph.value(rg[i]));
    }
    return map;
}

QString unifyRadicals(QString text)
{
    // Built once on first use, so the scans over both code ranges are not repeated for each word.
    static const QHash<char16_t, char16_t> map = radicalMap();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto it = map.constFind(text.at(i).unicode());
        if (it != map.constEnd())
            text[i] = QChar(*it);
    }
    return text;
}

} // namespace

QVector<PdfWord> PdfContent::find(const QString &part) const
{
    QVector<PdfWord> hits;
    for (const PdfWord &w : words)
        if (w.text.contains(part))
            hits << w;
    return hits;
}

QVector<PdfWord> PdfContent::findExact(const QString &text) const
{
    QVector<PdfWord> hits;
    for (const PdfWord &w : words)
        if (w.text == text)
            hits << w;
    return hits;
}

QString PdfContent::allText() const
{
    QStringList parts;
    for (const PdfWord &w : words)
        parts << w.text;
    // Joined with spaces for failure messages, where tests stream it after an ASSERT.
    return parts.join(u' ');
}

PdfContent readPdf(const QString &path)
{
    PdfContent content;
    QProcess proc;
    proc.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
    // If pdftotext cannot start, runs past 60 s or exits with an error, empty content comes back,
    // and the callers' page and hit counts then fail.
    if (!proc.waitForFinished(60000) || proc.exitCode() != 0)
        return content;
    QXmlStreamReader xml(proc.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto a = xml.attributes();
        if (xml.name() == u"page") {
            content.pages.append(PdfPage{QSizeF(a.value(QLatin1String("width")).toDouble() * kMmPerPt,
                                         a.value(QLatin1String("height")).toDouble() * kMmPerPt)});
        } else if (xml.name() == u"word") {
            PdfWord w;
            // Words take the index of the most recent page element.
            w.page = int(content.pages.size()) - 1;
            const double xa = a.value(QLatin1String("xMin")).toDouble(), ya = a.value(QLatin1String("yMin")).toDouble();
            const double xb = a.value(QLatin1String("xMax")).toDouble(), yb = a.value(QLatin1String("yMax")).toDouble();
            w.boxMm = QRectF(QPointF(xa, ya) * kMmPerPt, QPointF(xb, yb) * kMmPerPt);
            // readElementText consumes the element up to its end tag.
            w.text = unifyRadicals(xml.readElementText());
            content.words << w;
        }
    }
    return content;
}
