/*
 * Reads a line-based text template into a Report of sheets. readTemplate loads the file as UTF-8
 * and hands it to parseTemplate, which passes each line with its number from 1 to a Parser. A line
 * is split into words, a sheet line starts a new sheet and every other command changes the newest
 * sheet through apply. A line that cannot be read adds a "line N: why" entry to the problems and
 * parsing continues, so one bad line does not lose the rest. Cell positions are checked against
 * the sheet's limits before the sheet is grown to hold them.
 */
#include "print/report/TemplateReader.h"

#include <QFile>
#include <QRegularExpression>

#include <optional>

namespace vpt::report {
namespace {

// Splits a line into words; double-quoted words may hold blanks, \" and \n.
std::optional<QStringList> tokenize(const QString &line)
{
    // a "b c" d gives [a, b c, d]; x"y z" gives [xy z] since a quote continues the current word;
    // "" gives one empty word.
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        if (quoted) {
            // Inside quotes a backslash takes the next character as it is, except that n becomes a
            // newline; a backslash ending the line is kept and the quote stays open.
            if (ch == u'\\' && i + 1 < line.size()) {
                const QChar next = line.at(++i);
                word += next == u'n' ? QChar(u'\n') : next;
            } else if (ch == u'"') {
                quoted = false;
            } else {
                word += ch;
            }
            continue;
        }
        // # starts a comment only between words, so a#b stays one word, and a # inside quotes is
        // text.
        if (ch == u'#' && !inWord)
            break;
        // Any whitespace ends a word, including the \r that CRLF files leave after the split on
        // \n.
        if (ch.isSpace()) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else if (ch == u'"') {
            quoted = true;
            inWord = true;
        } else {
            word += ch;
            inWord = true;
        }
    }
    if (quoted)
        return std::nullopt;
    if (inWord)
        words << word;
    return words;
}

std::optional<QPoint> parseCell(const QString &s)
{
    // Only unsigned decimal digits with no blanks; "3,5" is column 3, row 5.
    static const QRegularExpression re(QStringLiteral("^(\\d+),(\\d+)$"));
    const auto m = re.match(s);
    if (!m.hasMatch())
        return std::nullopt;
    // A number too large for an int reads as 0 unless its failure is checked.
    bool okCol = false, okRow = false;
    const QPoint at(m.captured(1).toInt(&okCol), m.captured(2).toInt(&okRow));
    if (!okCol || !okRow)
        return std::nullopt;
    return at;
}

// "c,r" or "c1,r1:c2,r2" (corners in any order).
std::optional<QRect> parseRange(const QString &s)
{
    const QStringList parts = s.split(u':');
    // More than one colon fails, and a single cell gives a one-cell range.
    if (parts.size() > 2)
        return std::nullopt;
    const auto a = parseCell(parts.first());
    const auto b = parts.size() == 2 ? parseCell(parts.last()) : a;
    if (!a || !b || !Sheet::withinLimits(a->x(), a->y()) || !Sheet::withinLimits(b->x(), b->y()))
        return std::nullopt;
    // Both corners must be within the sheet limits; "4,2:1,0" becomes columns 1 to 4, rows 0 to 2.
    return QRect(*a, *b).normalized();
}

// "12", "12.5" or "6*3" (three times 6).
bool appendLengths(const QStringList &words, QVector<double> &out)
{
    for (const QString &w : words) {
        const QStringList p = w.split(u'*');
        bool ok = false;
        const double v = p.first().toDouble(&ok);
        // Rejects a value that is not a positive number or a word with more than one *; the count
        // must be 1 to 1000.
        if (!ok || v <= 0 || p.size() > 2)
            return false;
        int times = 1;
        if (p.size() == 2) {
            times = p.last().toInt(&ok);
            if (!ok || times <= 0 || times > 1000)
                return false;
        }
        for (int i = 0; i < times; ++i)
            out << v;
        // Checked after each word, so many large counts stop as soon as the total passes kMaxRows;
        // column lines share this cap, and apply narrows them to kMaxColumns.
        if (out.size() > Sheet::kMaxRows)
            return false;
    }
    // An empty list counts as failure.
    return !out.isEmpty();
}

std::optional<Line> parseLine(const QString &w)
{
    if (w == u"thin")
        return Line::Thin;
    if (w == u"thick")
        return Line::Thick;
    if (w == u"none")
        return Line::None;
    return std::nullopt;
}

// Applies "key=value" and flag words to a style; false on an unknown word.
bool applyStyleWords(const QStringList &words, CellStyle &style, QString *why)
{
    for (const QString &w : words) {
        const qsizetype eq = w.indexOf(u'=');
        // The key is what comes before the first =; flag words ignore any value, so bold=no still
        // sets bold.
        const QString key = eq < 0 ? w : w.left(eq);
        const QString value = eq < 0 ? QString() : w.mid(eq + 1);
        bool ok = true;
        if (key == u"bold") {
            style.bold = true;
        } else if (key == u"regular") {
            style.bold = false;
        } else if (key == u"underline") {
            style.underline = true;
        } else if (key == u"wrap") {
            style.wrap = true;
        } else if (key == u"nowrap") {
            style.wrap = false;
        } else if (key == u"font" && !value.isEmpty()) {
            style.family = value;
        } else if (key == u"size") {
            const double v = value.toDouble(&ok);
            // The size must lie strictly between 0 and 200 points.
            ok = ok && v > 0 && v < 200;
            if (ok)
                style.pointSize = v;
        } else if (key == u"align") {
            if (value == u"left")
                style.hAlign = HAlign::Left;
            else if (value == u"center")
                style.hAlign = HAlign::Center;
            else if (value == u"right")
                style.hAlign = HAlign::Right;
            else
                ok = false;
        } else if (key == u"valign") {
            if (value == u"top")
                style.vAlign = VAlign::Top;
            else if (value == u"middle")
                style.vAlign = VAlign::Middle;
            else if (value == u"bottom")
                style.vAlign = VAlign::Bottom;
            else
                ok = false;
        } else {
            ok = false;
        }
        // The first bad word ends the list; why must point to a string.
        if (!ok) {
            *why = QStringLiteral("unknown style word \"%1\"").arg(w);
            return false;
        }
    }
    return true;
}

const QString kTooLarge = QStringLiteral("the sheet would grow beyond its limits");

class Parser {
public:
    TemplateResult result;

    void line(int number, const QString &raw)
    {
        // A quote left open fails the whole line.
        const auto words = tokenize(raw);
        if (!words) {
            problem(number, QStringLiteral("unclosed quote"));
            return;
        }
        // Blank and comment-only lines are skipped.
        if (words->isEmpty())
            return;
        const QString cmd = words->first();
        const QStringList args = words->mid(1);
        QString why;
        if (cmd == u"sheet") {
            Sheet s;
            // A sheet line always starts a new sheet, named by its first word or left unnamed;
            // further words are ignored.
            s.name = args.value(0);
            s.defaultStyle.family = QStringLiteral("宋体");
            result.report.sheets.append(s);
            return;
        }
        // Every other command needs a sheet to act on.
        if (result.report.sheets.isEmpty()) {
            problem(number, QStringLiteral("\"%1\" before the first sheet line").arg(cmd));
            return;
        }
        Sheet &s = result.report.sheets.last();
        if (!apply(s, cmd, args, &why))
            problem(number, why.isEmpty() ? QStringLiteral("cannot read \"%1\"").arg(raw.trimmed()) : why);
    }

private:
    void problem(int number, const QString &why)
    {
        result.problems << QStringLiteral("line %1: %2").arg(number).arg(why);
    }

    static bool apply(Sheet &s, const QString &cmd, const QStringList &args, QString *why)
    {
        if (cmd == u"paper") {
            if (args.isEmpty())
                return false;
            const QString name = args.first();
            if (name.compare(u"A4", Qt::CaseInsensitive) == 0) {
                s.page.size = QPageSize(QPageSize::A4);
            } else if (name.compare(u"A5", Qt::CaseInsensitive) == 0) {
                s.page.size = QPageSize(QPageSize::A5);
            } else if (name.compare(u"A3", Qt::CaseInsensitive) == 0) {
                s.page.size = QPageSize(QPageSize::A3);
            } else {
                // Any other name is read as width x height in millimetres with a lowercase x, such
                // as 100x150; both must be positive.
                const QStringList wh = name.split(u'x');
                bool okW = false, okH = false;
                const double w = wh.value(0).toDouble(&okW);
                const double h = wh.value(1).toDouble(&okH);
                if (wh.size() != 2 || !okW || !okH || w <= 0 || h <= 0)
                    return false;
                s.page.size = QPageSize(QSizeF(w, h), QPageSize::Millimeter);
            }
            // The orientation defaults to portrait; any other word fails the line.
            const QString orient = args.value(1, QStringLiteral("portrait"));
            if (orient == u"landscape")
                s.page.orientation = QPageLayout::Landscape;
            else if (orient == u"portrait")
                s.page.orientation = QPageLayout::Portrait;
            else
                return false;
            return true;
        }
        if (cmd == u"margins") {
            QVector<double> m;
            if (args.size() != 4 || !appendLengths(args, m))
                return false;
            // Exactly four positive lengths in QMarginsF order (left, top, right, bottom); zero
            // margins cannot be written since appendLengths rejects them.
            s.page.margins = QMarginsF(m[0], m[1], m[2], m[3]);
            return true;
        }
        if (cmd == u"columns" || cmd == u"rows") {
            QVector<double> lengths;
            if (!appendLengths(args, lengths))
                return false;
            if (cmd == u"columns" && lengths.size() > Sheet::kMaxColumns)
                return false;
            // A false from the sheet's setter is reported as the sheet growing too large.
            if (cmd == u"columns" ? s.setColumnWidths(lengths) : s.setRowHeights(lengths))
                return true;
            *why = kTooLarge;
            return false;
        }
        if (cmd == u"font") {
            bool ok = false;
            const double size = args.value(1).toDouble(&ok);
            // font family size [style words], with a positive size.
            if (args.size() < 2 || !ok || size <= 0)
                return false;
            s.defaultStyle.family = args.first();
            s.defaultStyle.pointSize = size;
            // Style words after the size change the default style, which then replaces every
            // existing cell's style, so a font line after style, text or caption lines resets
            // their styles.
            if (!applyStyleWords(args.mid(2), s.defaultStyle, why))
                return false;
            // The sheet font is the base of every cell, including those the
            // columns and rows lines created before it.
            for (int r = 0; r < s.rowCount(); ++r)
                for (int c = 0; c < s.columnCount(); ++c)
                    s.cell(c, r).style = s.defaultStyle;
            return true;
        }
        if (cmd == u"style" || cmd == u"text" || cmd == u"caption") {
            const auto range = parseRange(args.value(0));
            if (!range)
                return false;
            // text and caption take the first word after the range as their text and the rest as
            // style words, e.g. text 0,0:3,0 "Title" bold align=center.
            QStringList words = args.mid(1);
            QString text;
            if (cmd != u"style") {
                if (words.isEmpty())
                    return false;
                text = words.takeFirst();
            }
            // The sheet is grown to the range's bottom-right corner before any cell is touched.
            if (!s.ensure(range->right(), range->bottom())) {
                *why = kTooLarge;
                return false;
            }
            for (int r = range->top(); r <= range->bottom(); ++r) {
                for (int c = range->left(); c <= range->right(); ++c) {
                    // Every cell of the range gets the same words; caption sets only the caption
                    // and style sets neither text.
                    Cell &cell = s.cell(c, r);
                    if (!applyStyleWords(words, cell.style, why))
                        return false;
                    if (cmd == u"text")
                        cell.text = text;
                    else if (cmd == u"caption")
                        cell.caption = text;
                }
            }
            return true;
        }
        if (cmd == u"merge") {
            const auto range = parseRange(args.value(0));
            // merge takes the range and nothing else.
            if (!range || args.size() != 1)
                return false;
            if (!s.ensure(range->right(), range->bottom())) {
                *why = kTooLarge;
                return false;
            }
            if (!s.merge(*range)) {
                *why = QStringLiteral("merge %1 overlaps another merge").arg(args.first());
                return false;
            }
            return true;
        }
        if (cmd == u"grid" || cmd == u"frame") {
            const auto range = parseRange(args.value(0));
            // The line kind defaults to thin, and at most a range and a kind may follow.
            const auto line = parseLine(args.value(1, QStringLiteral("thin")));
            if (!range || !line || args.size() > 2)
                return false;
            // A false from setGrid or setFrame is reported as the sheet growing too large.
            if (cmd == u"grid" ? s.setGrid(*range, *line) : s.setFrame(*range, *line))
                return true;
            *why = kTooLarge;
            return false;
        }
        if (cmd == u"line") {
            const QString side = args.value(0);
            const auto range = parseRange(args.value(1));
            const auto line = parseLine(args.value(2, QStringLiteral("thin")));
            if (!range || !line || args.size() > 3)
                return false;
            if (!s.ensure(range->right(), range->bottom())) {
                *why = kTooLarge;
                return false;
            }
            for (int r = range->top(); r <= range->bottom(); ++r) {
                for (int c = range->left(); c <= range->right(); ++c) {
                    // Edges are stored as top and left edges, so bottom sets the top edge of row r
                    // + 1 and right the left edge of column c + 1; line bottom 0,2:3,2 sets the
                    // top edges of columns 0 to 3 in row 3.
                    if (side == u"top")
                        s.setTopEdge(c, r, *line);
                    else if (side == u"bottom")
                        s.setTopEdge(c, r + 1, *line);
                    else if (side == u"left")
                        s.setLeftEdge(c, r, *line);
                    else if (side == u"right")
                        s.setLeftEdge(c + 1, r, *line);
                    else
                        return false;
                }
            }
            return true;
        }
        *why = QStringLiteral("unknown command \"%1\"").arg(cmd);
        return false;
    }
};

} // namespace

TemplateResult parseTemplate(const QString &text)
{
    Parser p;
    // opened is set for any text parsed, even text with no sheet line, which openTemplate reports
    // itself.
    p.result.opened = true;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i)
        p.line(i + 1, lines.at(i));
    return p.result;
}

TemplateResult readTemplate(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives a default result with no problem entries, and opened is
    // not set here as parseTemplate sets it.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return parseTemplate(QString::fromUtf8(f.readAll()));
}

} // namespace vpt::report
