#include "print/report/ReportModel.h"

#include <algorithm>

namespace vpt::report {

QSizeF PageSetup::paperMm() const
{
    const QSizeF portrait = size.size(QPageSize::Millimeter);
    return orientation == QPageLayout::Landscape ? portrait.transposed() : portrait;
}

QPageLayout PageSetup::layout() const
{
    // Margins are drawn by the painter; the device itself gets none so that
    // its origin is the paper corner on every kind of device.
    return QPageLayout(size, orientation, QMarginsF(), QPageLayout::Millimeter);
}

Sheet::Sheet(int columns, int rows, double columnWidth, double rowHeight)
{
    resize(columns, rows);
    std::fill(columnWidths_.begin(), columnWidths_.end(), columnWidth);
    std::fill(rowHeights_.begin(), rowHeights_.end(), rowHeight);
}

void Sheet::resize(int columns, int rows)
{
    const int oldCols = columnCount();
    const int oldRows = rowCount();
    if (columns == oldCols && rows == oldRows)
        return;
    QVector<Cell> cells(columns * rows);
    QVector<Line> h((rows + 1) * columns, Line::None);
    QVector<Line> v(rows * (columns + 1), Line::None);
    for (Cell &c : cells)
        c.style = defaultStyle;
    for (int r = 0; r < std::min(rows, oldRows); ++r)
        for (int c = 0; c < std::min(columns, oldCols); ++c)
            cells[r * columns + c] = cells_.at(r * oldCols + c);
    for (int r = 0; r <= std::min(rows, oldRows); ++r)
        for (int c = 0; c < std::min(columns, oldCols); ++c)
            h[r * columns + c] = hLines_.at(r * oldCols + c);
    for (int r = 0; r < std::min(rows, oldRows); ++r)
        for (int c = 0; c <= std::min(columns, oldCols); ++c)
            v[r * (columns + 1) + c] = vLines_.at(r * (oldCols + 1) + c);
    cells_ = std::move(cells);
    hLines_ = std::move(h);
    vLines_ = std::move(v);
    const double lastWidth = columnWidths_.isEmpty() ? 20.0 : columnWidths_.last();
    const double lastHeight = rowHeights_.isEmpty() ? 6.0 : rowHeights_.last();
    columnWidths_.resize(columns);
    rowHeights_.resize(rows);
    for (int c = oldCols; c < columns; ++c)
        columnWidths_[c] = lastWidth;
    for (int r = oldRows; r < rows; ++r)
        rowHeights_[r] = lastHeight;
}

bool Sheet::ensure(int col, int row)
{
    if (!withinLimits(col, row))
        return false;
    const int columns = std::max(columnCount(), col + 1);
    const int rows = std::max(rowCount(), row + 1);
    if (!gridFits(columns, rows))
        return false;
    resize(columns, rows);
    return true;
}

bool Sheet::setColumnWidths(const QVector<double> &widths)
{
    if (!gridFits(widths.size(), rowCount()))
        return false;
    resize(int(widths.size()), rowCount());
    columnWidths_ = widths;
    return true;
}

bool Sheet::setRowHeights(const QVector<double> &heights)
{
    if (!gridFits(columnCount(), heights.size()))
        return false;
    resize(columnCount(), int(heights.size()));
    rowHeights_ = heights;
    return true;
}

double Sheet::columnLeft(int col) const
{
    double x = 0;
    for (int c = 0; c < col && c < columnCount(); ++c)
        x += columnWidths_.at(c);
    return x;
}

double Sheet::rowTop(int row) const
{
    double y = 0;
    for (int r = 0; r < row && r < rowCount(); ++r)
        y += rowHeights_.at(r);
    return y;
}

bool Sheet::merge(const QRect &block)
{
    if (block.isEmpty() || !contains(block.left(), block.top()) || !contains(block.right(), block.bottom()))
        return false;
    for (const QRect &m : merges_)
        if (m.intersects(block))
            return false;
    merges_.append(block);
    return true;
}

QRect Sheet::blockAt(int col, int row) const
{
    for (const QRect &m : merges_)
        if (m.contains(col, row))
            return m;
    return QRect(col, row, 1, 1);
}

bool Sheet::isCovered(int col, int row) const
{
    const QRect b = blockAt(col, row);
    return b.topLeft() != QPoint(col, row);
}

bool Sheet::setGrid(const QRect &block, Line line)
{
    if (!ensure(block.right(), block.bottom()))
        return false;
    for (int r = block.top(); r <= block.bottom() + 1; ++r)
        for (int c = block.left(); c <= block.right(); ++c)
            setTopEdge(c, r, line);
    for (int r = block.top(); r <= block.bottom(); ++r)
        for (int c = block.left(); c <= block.right() + 1; ++c)
            setLeftEdge(c, r, line);
    return true;
}

bool Sheet::setFrame(const QRect &block, Line line)
{
    if (!ensure(block.right(), block.bottom()))
        return false;
    for (int c = block.left(); c <= block.right(); ++c) {
        setTopEdge(c, block.top(), line);
        setTopEdge(c, block.bottom() + 1, line);
    }
    for (int r = block.top(); r <= block.bottom(); ++r) {
        setLeftEdge(block.left(), r, line);
        setLeftEdge(block.right() + 1, r, line);
    }
    return true;
}

bool Sheet::insertRows(int at, int count)
{
    if (count <= 0 || at < 0 || at > rowCount() || !gridFits(columnCount(), qint64(rowCount()) + count))
        return false;
    const int cols = columnCount();
    const int model = at - 1; // the row whose format the new rows take

    QVector<Cell> blank(cols);
    QVector<Line> blankV(cols + 1, Line::None);
    QVector<Line> blankH(cols, Line::None); // the top edge of each new row
    double height = 6.0;
    if (model >= 0) {
        for (int c = 0; c < cols; ++c) {
            blank[c].style = cell(c, model).style;
            blank[c].caption = cell(c, model).caption;
            blankH[c] = topEdge(c, model);
        }
        for (int c = 0; c <= cols; ++c)
            blankV[c] = leftEdge(c, model);
        height = rowHeights_.at(model);
    } else {
        for (Cell &c : blank)
            c.style = defaultStyle;
    }

    for (int i = 0; i < count; ++i) {
        cells_.insert(at * cols, blank.size(), Cell());
        std::copy(blank.begin(), blank.end(), cells_.begin() + at * cols);
        vLines_.insert(at * (cols + 1), blankV.size(), Line::None);
        std::copy(blankV.begin(), blankV.end(), vLines_.begin() + at * (cols + 1));
        // New rows are separated like the model row from the row above it;
        // the edge that was above row `at` moves down with that row.
        hLines_.insert(at * cols, blankH.size(), Line::None);
        std::copy(blankH.begin(), blankH.end(), hLines_.begin() + at * cols);
        rowHeights_.insert(at, height);
    }

    QVector<QRect> added;
    for (QRect &m : merges_) {
        if (m.top() >= at) {
            m.translate(0, count);
        } else if (m.bottom() >= at) {
            m.setBottom(m.bottom() + count);
        } else if (m.top() == model && m.bottom() == model) {
            for (int i = 0; i < count; ++i)
                added.append(QRect(m.left(), at + i, m.width(), 1));
        }
    }
    merges_ += added;
    return true;
}

QVector<QPair<int, int>> Sheet::pageRows() const
{
    QVector<QPair<int, int>> pages;
    if (rowCount() == 0)
        return pages;
    const double usable = std::max(1.0, page.paperMm().height() - page.margins.top() - page.margins.bottom());
    // A full page would end before row `at`. Start the next page at the top of
    // a merged block that row `at` would cut instead, so a box keeps its text
    // and its frame together; a block that begins the page cannot move.
    // Only blocks of more than one row can straddle a break; a long voucher
    // has thousands of one-row merges and only a few taller ones.
    QVector<QRect> tall;
    for (const QRect &m : merges_)
        if (m.height() > 1)
            tall << m;
    auto breakBefore = [&tall](int first, int at) {
        for (bool moved = true; moved;) {
            moved = false;
            for (const QRect &m : tall) {
                if (m.top() > first && m.top() < at && m.bottom() >= at) {
                    at = m.top();
                    moved = true;
                }
            }
        }
        return at;
    };
    int first = 0;
    double used = 0;
    for (int r = 0; r < rowCount(); ++r) {
        const double h = rowHeights_.at(r);
        if (r > first && used + h > usable + 1e-6) {
            const int at = breakBefore(first, r);
            pages.append({first, at - 1});
            first = at;
            used = 0;
            for (int moved = at; moved < r; ++moved)
                used += rowHeights_.at(moved);
            // The rows carried over and this one overfill the page: the block
            // is taller than a page and is cut here.
            if (r > first && used + h > usable + 1e-6) {
                pages.append({first, r - 1});
                first = r;
                used = 0;
            }
        }
        used += h;
    }
    pages.append({first, rowCount() - 1});
    return pages;
}

} // namespace vpt::report
