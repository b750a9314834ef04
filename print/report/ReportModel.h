#pragma once
// The in-memory form of a report template: sheets of cells on a paper page.
// Lengths are millimetres throughout; only the painter turns them into device
// pixels, so the screen, the printer and a PDF file all see the same layout.
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QVector>

namespace vpt::report {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// Line weights of cell edges.
enum class Line : unsigned char { None = 0, Thin = 1, Thick = 2 };

struct CellStyle {
    QString family;
    double pointSize = 9.0;
    bool bold = false;
    bool underline = false;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Middle;
    bool wrap = true;
};

// How an inserted picture fills its cell (or merged block).
enum class PictureMode {
    Original = 0,  // natural size at 96 dpi, top-left corner
    Stretch = 1,   // fills the box, aspect ratio not kept
    Centered = 2,  // natural size, centred
    Fit = 3,       // as large as fits, aspect ratio kept, centred
};

struct Cell {
    QString text;
    QString caption; // small printed label in the top-left corner
    CellStyle style;
    QImage picture;
    PictureMode pictureMode = PictureMode::Fit;
};

struct PageSetup {
    QPageSize size = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF margins{15, 10, 15, 10}; // left, top, right, bottom in mm

    QSizeF paperMm() const;
    QPageLayout layout() const;
};

class Sheet {
public:
    Sheet() = default;
    Sheet(int columns, int rows, double columnWidth = 20.0, double rowHeight = 6.0);

    QString name;
    PageSetup page;
    CellStyle defaultStyle;

    int columnCount() const { return int(columnWidths_.size()); }
    int rowCount() const { return int(rowHeights_.size()); }
    bool contains(int col, int row) const { return col >= 0 && row >= 0 && col < columnCount() && row < rowCount(); }

    // A sheet never grows beyond these, so a stray coordinate cannot exhaust
    // memory. The grid is dense: the last column and the last row together
    // would still make 16 million cells, so the cell count has its own bound
    // (half a million cells, some 64 MB).
    static constexpr int kMaxColumns = 256;
    static constexpr int kMaxRows = 65536;
    static constexpr qint64 kMaxCells = 1 << 19;
    static bool withinLimits(int col, int row) { return col >= 0 && row >= 0 && col < kMaxColumns && row < kMaxRows; }
    static bool gridFits(qint64 columns, qint64 rows)
    {
        return columns <= kMaxColumns && rows <= kMaxRows && columns * rows <= kMaxCells;
    }

    // Grows the grid so that (col, row) exists; new cells take the default
    // style. False (and nothing changes) beyond the limits.
    bool ensure(int col, int row);
    // False (and nothing changes) when the grid would exceed the limits.
    bool setColumnWidths(const QVector<double> &widths);
    bool setRowHeights(const QVector<double> &heights);
    double columnWidth(int col) const { return columnWidths_.at(col); }
    double rowHeight(int row) const { return rowHeights_.at(row); }
    double columnLeft(int col) const;
    double rowTop(int row) const;
    double totalWidth() const { return columnLeft(columnCount()); }
    double totalHeight() const { return rowTop(rowCount()); }

    Cell &cell(int col, int row) { return cells_[row * columnCount() + col]; }
    const Cell &cell(int col, int row) const { return cells_.at(row * columnCount() + col); }

    // Merged blocks in cell coordinates (x = column, y = row). A merge that
    // overlaps an existing one is refused.
    bool merge(const QRect &block);
    const QVector<QRect> &merges() const { return merges_; }
    // The block a cell belongs to (1 x 1 when it is not merged).
    QRect blockAt(int col, int row) const;
    // True when (col, row) lies inside a merge but is not its top-left cell:
    // such a cell is covered and never drawn.
    bool isCovered(int col, int row) const;

    // Edges: the line above row r in column c, and left of column c in row r.
    // Valid indices run to rowCount() / columnCount() inclusive.
    Line topEdge(int col, int row) const { return hLines_.at(row * columnCount() + col); }
    Line leftEdge(int col, int row) const { return vLines_.at(row * (columnCount() + 1) + col); }
    void setTopEdge(int col, int row, Line line) { hLines_[row * columnCount() + col] = line; }
    void setLeftEdge(int col, int row, Line line) { vLines_[row * (columnCount() + 1) + col] = line; }
    // Every line inside and around the block.
    bool setGrid(const QRect &block, Line line);
    // Only the outline of the block.
    bool setFrame(const QRect &block, Line line);

    // Inserts count rows before row `at`, formatted like row at - 1 (height,
    // styles, captions, vertical lines, merges confined to that row) and
    // empty. Rows from `at` on move down. False (and nothing changes) when
    // the rows would not fit within the limits.
    bool insertRows(int at, int count);

    // Rows of each printed page: [first, last] pairs. A sheet taller than the
    // printable height breaks between rows, and not inside a merged block
    // unless the block is taller than a page.
    QVector<QPair<int, int>> pageRows() const;

private:
    void resize(int columns, int rows);

    QVector<double> columnWidths_;
    QVector<double> rowHeights_;
    QVector<Cell> cells_;
    QVector<Line> hLines_; // (rows + 1) x columns
    QVector<Line> vLines_; // rows x (columns + 1)
    QVector<QRect> merges_;
};

struct Report {
    QVector<Sheet> sheets;
};

} // namespace vpt::report
