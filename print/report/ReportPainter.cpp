/*
 * Paints a sheet one page at a time onto any QPainter device. Every length stays in millimetres
 * until it is multiplied by pxPerMm, so screen, printer and PDF share one layout. drawPage takes
 * the sheet's page breaks and draws the contents of that page's rows first: picture, then caption,
 * then text shrunk to fit. It then draws the cell edges on top, skipping edges inside merged
 * blocks. blockRectMm places a single block on its page by the same rules, and both functions
 * recompute pageRows on every call.
 */
#include "print/report/ReportPainter.h"

#include "print/report/PrintFonts.h"

#include <QFontMetricsF>
#include <QPainter>

namespace vpt::report {
namespace {

constexpr double kPadX = 0.8;  // mm of air left and right of a text
constexpr double kPadY = 0.3;
constexpr double kThin = 0.2;  // line widths in mm
constexpr double kThick = 0.5;
constexpr double kCaptionPt = 6.5;

int pageOfRow(const QVector<QPair<int, int>> &pages, int row)
{
    for (int i = 0; i < pages.size(); ++i)
        if (row >= pages[i].first && row <= pages[i].second)
            return i;
    return -1;
}

Qt::Alignment alignmentOf(const CellStyle &s)
{
    Qt::Alignment a;
    switch (s.hAlign) {
    case HAlign::Left: a |= Qt::AlignLeft; break;
    case HAlign::Center: a |= Qt::AlignHCenter; break;
    case HAlign::Right: a |= Qt::AlignRight; break;
    }
    switch (s.vAlign) {
    case VAlign::Top: a |= Qt::AlignTop; break;
    case VAlign::Middle: a |= Qt::AlignVCenter; break;
    case VAlign::Bottom: a |= Qt::AlignBottom; break;
    }
    return a;
}

// Draws text into box, shrinking the font (down to 60 %) when it would not
// fit, so that a long address stays readable instead of being cut.
void drawFittedText(QPainter &p, const QRectF &box, const QString &text, const CellStyle &style, double pxPerMm)
{
    const int flags = int(alignmentOf(style)) | (style.wrap ? Qt::TextWordWrap : 0);
    double pt = style.pointSize;
    QFont font;
    // There are up to nine tries, each 5 % smaller than the first size: a 9 pt style goes 9, 8.55
    // and so on down to 5.4 pt (60 %). Because pt is lowered only after the font is built, a final
    // try that still overflows keeps the 60 % font and the text is drawn overflowing.
    for (int step = 0; step <= 8; ++step) {
        font = printFont(style.family, pt, style.bold, p.device(), pxPerMm);
        font.setUnderline(style.underline);
        const QRectF need = QFontMetricsF(font, p.device()).boundingRect(box, flags, text);
        if (need.width() <= box.width() + 0.5 && need.height() <= box.height() + 0.5)
            break;
        pt = style.pointSize * (1.0 - 0.05 * (step + 1));
    }
    p.setFont(font);
    p.drawText(box, flags, text);
}

void drawPicture(QPainter &p, const QRectF &box, const Cell &cell, double pxPerMm)
{
    const QImage &img = cell.picture;
    // Natural size treats image pixels as 96 dpi: a 96 px wide image is 25.4 mm wide, then pxPerMm
    // device pixels for each millimetre.
    const double naturalW = img.width() * 25.4 / 96.0 * pxPerMm;
    const double naturalH = img.height() * 25.4 / 96.0 * pxPerMm;
    QRectF target;
    switch (cell.pictureMode) {
    case PictureMode::Original:
        target = QRectF(box.topLeft(), QSizeF(naturalW, naturalH));
        break;
    case PictureMode::Stretch:
        target = box;
        break;
    case PictureMode::Centered:
        target = QRectF(0, 0, naturalW, naturalH);
        target.moveCenter(box.center());
        break;
    case PictureMode::Fit: {
        // The image's pixel size is scaled into the box: a 100 by 50 image in a 200 by 200 box
        // becomes 200 by 100, centred.
        const QSizeF s = QSizeF(img.size()).scaled(box.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(), s);
        target.moveCenter(box.center());
        break;
    }
    }
    p.save();
    // The clip keeps Original and Centered pictures that are larger than the box out of
    // neighbouring cells. save and restore stop the clip and the hint from reaching later drawing.
    p.setClipRect(box, Qt::IntersectClip);
    // Bar codes must keep their hard edges when scaled.
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(target, img);
    p.restore();
}

} // namespace

QRectF blockRectMm(const Sheet &sheet, int col, int row)
{
    const QRect b = sheet.blockAt(col, row);
    const auto pages = sheet.pageRows();
    const int page = pageOfRow(pages, b.top());
    // y is measured from the top of the block's own page, so a block on a later page starts again
    // under the top margin. With no page, the offset is zero.
    const double pageTop = page < 0 ? 0 : sheet.rowTop(pages[page].first);
    const double x = sheet.page.margins.left() + sheet.columnLeft(b.left());
    const double y = sheet.page.margins.top() + sheet.rowTop(b.top()) - pageTop;
    const double w = sheet.columnLeft(b.right() + 1) - sheet.columnLeft(b.left());
    const int lastRow = page < 0 ? b.bottom() : std::min(b.bottom(), pages[page].second);
    const double h = sheet.rowTop(lastRow + 1) - sheet.rowTop(b.top());
    return QRectF(x, y, w, h);
}

void drawPage(QPainter &p, const Sheet &sheet, int page, double pxPerMm)
{
    const auto pages = sheet.pageRows();
    if (page < 0 || page >= pages.size())
        return;
    const int firstRow = pages[page].first;
    const int lastRow = pages[page].second;
    const double left = sheet.page.margins.left();
    // Shifts the sheet up so that the page's first row starts at the top margin: with a 10 mm
    // margin and a first row at 250 mm, top is -240 mm.
    const double top = sheet.page.margins.top() - sheet.rowTop(firstRow);
    auto mm = [pxPerMm](double v) { return v * pxPerMm; };
    auto toPx = [&](const QRectF &r) { return QRectF(mm(r.x()), mm(r.y()), mm(r.width()), mm(r.height())); };

    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(Qt::black);

    // Contents first, lines on top so that a picture never hides a border.
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = 0; c < sheet.columnCount(); ++c) {
            // A block is drawn from its top-left cell only, so one begun on
            // an earlier page is not drawn again.
            if (sheet.isCovered(c, r))
                continue;
            const QRect b = sheet.blockAt(c, r);
            const Cell &cell = sheet.cell(c, r);
            // The box spans the whole merged block but stops at the page's last row.
            const QRectF boxMm(left + sheet.columnLeft(c), top + sheet.rowTop(r),
                               sheet.columnLeft(b.right() + 1) - sheet.columnLeft(c),
                               sheet.rowTop(std::min(b.bottom(), lastRow) + 1) - sheet.rowTop(r));
            if (!cell.picture.isNull())
                drawPicture(p, toPx(boxMm), cell, pxPerMm);
            QRectF textMm = boxMm.adjusted(kPadX, kPadY, -kPadX, -kPadY);
            if (!cell.caption.isEmpty()) {
                CellStyle cap = cell.style;
                cap.pointSize = kCaptionPt;
                cap.bold = false;
                cap.underline = false;
                const QFont f = printFont(cap.family, cap.pointSize, false, p.device(), pxPerMm);
                // The caption's height is measured in device pixels and turned back into
                // millimetres, then the text area starts below it.
                const double capH = QFontMetricsF(f, p.device()).height() / pxPerMm;
                p.setFont(f);
                p.drawText(toPx(textMm), int(Qt::AlignLeft | Qt::AlignTop), cell.caption);
                textMm.setTop(textMm.top() + capH);
            }
            // A caption can use up a short box's whole height, leaving an invalid rectangle; the
            // text is then skipped.
            if (!cell.text.isEmpty() && textMm.isValid())
                drawFittedText(p, toPx(textMm), cell.text, cell.style, pxPerMm);
        }
    }

    auto pen = [&](Line l) {
        QPen pen(Qt::black, mm(l == Line::Thick ? kThick : kThin));
        // Square caps extend each segment by half the pen width, so horizontal and vertical lines
        // close at the corners.
        pen.setCapStyle(Qt::SquareCap);
        return pen;
    };
    auto sameBlock = [&](int c1, int r1, int c2, int r2) {
        if (!sheet.contains(c1, r1) || !sheet.contains(c2, r2))
            return false;
        const QRect b = sheet.blockAt(c1, r1);
        // Only blocks of more than one cell count. A cell outside the sheet never matches, so
        // edges on the sheet's outline are not skipped.
        return b.width() * b.height() > 1 && b.contains(c2, r2);
    };
    p.setRenderHint(QPainter::Antialiasing, false);
    // The loop runs to lastRow + 1 to draw the page's bottom edge. Where a block continues onto
    // the next page, that edge lies inside the block and is left open.
    for (int r = firstRow; r <= lastRow + 1; ++r) {
        const double y = top + sheet.rowTop(r);
        for (int c = 0; c < sheet.columnCount(); ++c) {
            const Line l = sheet.topEdge(c, r);
            if (l == Line::None || sameBlock(c, r - 1, c, r))
                continue;
            p.setPen(pen(l));
            p.drawLine(QPointF(mm(left + sheet.columnLeft(c)), mm(y)),
                       QPointF(mm(left + sheet.columnLeft(c + 1)), mm(y)));
        }
    }
    for (int r = firstRow; r <= lastRow; ++r) {
        const double y0 = top + sheet.rowTop(r);
        const double y1 = top + sheet.rowTop(r + 1);
        for (int c = 0; c <= sheet.columnCount(); ++c) {
            const Line l = sheet.leftEdge(c, r);
            if (l == Line::None || sameBlock(c - 1, r, c, r))
                continue;
            p.setPen(pen(l));
            const double x = mm(left + sheet.columnLeft(c));
            p.drawLine(QPointF(x, mm(y0)), QPointF(x, mm(y1)));
        }
    }
    p.restore();
}

} // namespace vpt::report
