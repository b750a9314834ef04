/*
 * Implements the report control. A TCell holds the Report and the index of the current sheet. A
 * PageView inside a scroll area draws that sheet as white pages stacked on a grey desk, and a tab
 * bar below it chooses the sheet. Changes to sheets, labels or zoom end in relayout, which sizes
 * the view from its sizeHint and repaints it. The screen, renderPage and print jobs all draw
 * through drawPage, so they agree. PageView reads its owner's private fields as a friend and keeps
 * no sheet data of its own, and cell edits happen in one line edit placed over the double-clicked
 * block.
 */
#include "print/report/TCell.h"

#include "print/report/PrintFonts.h"
#include "print/report/ReportPainter.h"
#include "print/report/TemplateReader.h"

#include <QContextMenuEvent>
#include <QResizeEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QVBoxLayout>

namespace vpt::report {

// The paper pages of the current sheet, one below the other on a grey desk.
class PageView final : public QWidget {
public:
    // Holds its owner only to read the current sheet, zoom and label flags at each paint; nothing
    // is cached, so an update or relayout is enough after any change.
    explicit PageView(TCell *owner) : QWidget(owner), owner_(owner) { setMouseTracking(false); }

    static constexpr int kGap = 16;     // pixels between pages and around them
    static constexpr int kLabel = 18;   // width/height of the column and row labels

    // Screen pixels per millimetre (25.4 mm to the inch), scaled by the owner's zoom; at 96 dpi
    // and zoom 1 this is about 3.78, so an A4 page is about 794 px wide.
    double pxPerMm() const { return logicalDpiX() / 25.4 * owner_->zoom_; }

    QSize sizeHint() const override
    {
        const Sheet *s = owner_->sheet(owner_->current_);
        // With no current sheet the view asks for 400 by 300.
        if (!s)
            return QSize(400, 300);
        // Each page takes one paper height plus a gap and a top-label strip, and one more gap
        // closes the bottom; two A4 pages at 96 dpi with labels give 2 × (1122 + 16 + 18) + 16 =
        // 2328 px.
        const QSizeF paper = s->page.paperMm() * pxPerMm();
        const int pages = int(s->pageRows().size());
        return QSize(int(paper.width()) + 2 * kGap + labelW(),
                     pages * (int(paper.height()) + kGap + labelH()) + kGap);
    }

    // Page origin in widget pixels.
    QPointF pageOrigin(int page) const
    {
        // Expects a current sheet, which every caller checks first; the origin is shifted right
        // and down by the label strips, so page 1 of A4 at 96 dpi with labels starts near y = 16 +
        // 1156 + 18 = 1190.
        const Sheet *s = owner_->sheet(owner_->current_);
        const double h = s->page.paperMm().height() * pxPerMm();
        return QPointF(kGap + labelW(), kGap + page * (h + kGap + labelH()) + labelH());
    }

    // The cell under a widget position, or (-1, -1).
    QPoint cellAt(const QPoint &pos) const
    {
        const Sheet *s = owner_->sheet(owner_->current_);
        if (!s)
            return {-1, -1};
        const auto pages = s->pageRows();
        for (int p = 0; p < pages.size(); ++p) {
            const QPointF o = pageOrigin(p);
            // Millimetres from the top-left of the printable area, with the top of the page's
            // first row added so yMm is in the same sheet coordinates as rowTop, matching the base
            // the row labels use.
            const double xMm = (pos.x() - o.x()) / pxPerMm() - s->page.margins.left();
            const double yMm = (pos.y() - o.y()) / pxPerMm() - s->page.margins.top() + s->rowTop(pages[p].first);
            // Skips pages whose rows do not reach the point, and points left of the printable
            // area.
            if (yMm < s->rowTop(pages[p].first) || yMm >= s->rowTop(pages[p].second + 1) || xMm < 0)
                continue;
            for (int r = pages[p].first; r <= pages[p].second; ++r) {
                if (yMm < s->rowTop(r + 1)) {
                    // Returns the top-left cell of the block, so a click anywhere in a merged
                    // block addresses its first cell; a point right of the last column gives (-1,
                    // -1).
                    for (int c = 0; c < s->columnCount(); ++c)
                        if (xMm < s->columnLeft(c + 1))
                            return s->blockAt(c, r).topLeft();
                    return {-1, -1};
                }
            }
        }
        return {-1, -1};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
        const Sheet *s = owner_->sheet(owner_->current_);
        if (!s)
            return;
        const double k = pxPerMm();
        const QSizeF paper = s->page.paperMm() * k;
        const auto pages = s->pageRows();
        for (int i = 0; i < pages.size(); ++i) {
            const QPointF o = pageOrigin(i);
            // The shadow is offset 3 px and painted before the paper, so only its right and bottom
            // edges show.
            p.fillRect(QRectF(o + QPointF(3, 3), paper), QColor(0x50, 0x50, 0x50));
            p.fillRect(QRectF(o, paper), Qt::white);
            // drawPage wants the paper corner at the origin and does not fill the paper; save and
            // restore keep the translation from reaching the next page and the labels.
            p.save();
            p.translate(o);
            drawPage(p, *s, i, k);
            p.restore();
            // Labels are drawn in widget coordinates, outside the paper.
            drawLabels(p, *s, pages[i], o, k);
        }
    }

    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        const QPoint c = cellAt(event->pos());
        // Double-clicks beside every cell or on a read-only grid do nothing.
        if (c.x() >= 0 && !owner_->readOnly_)
            owner_->editCell(c.x(), c.y());
    }

private:
    int labelW() const { return owner_->sideLabels_ ? kLabel : 0; }
    int labelH() const { return owner_->topLabels_ ? kLabel : 0; }

    // Column numbers sit in a strip just above the paper and row numbers in a strip to its left,
    // both counted from 0 like cell addresses; each box is 2 px short of kLabel to leave a gap to
    // the paper.
    void drawLabels(QPainter &p, const Sheet &s, QPair<int, int> rows, QPointF o, double k)
    {
        p.save();
        p.setPen(Qt::black);
        QFont f = font();
        f.setPointSizeF(7);
        p.setFont(f);
        const double x0 = o.x() + s.page.margins.left() * k;
        const double y0 = o.y() + s.page.margins.top() * k;
        if (owner_->topLabels_) {
            for (int c = 0; c < s.columnCount(); ++c) {
                const QRectF r(x0 + s.columnLeft(c) * k, o.y() - kLabel, s.columnWidth(c) * k, kLabel - 2);
                p.fillRect(r, QColor(0xE8, 0xE8, 0xE8));
                p.drawRect(r);
                p.drawText(r, Qt::AlignCenter, QString::number(c));
            }
        }
        if (owner_->sideLabels_) {
            // Row boxes are placed relative to the page's first row, so every page shows the real
            // indices of its own rows.
            const double base = s.rowTop(rows.first);
            for (int r = rows.first; r <= rows.second; ++r) {
                const QRectF box(o.x() - kLabel, y0 + (s.rowTop(r) - base) * k, kLabel - 2, s.rowHeight(r) * k);
                p.fillRect(box, QColor(0xE8, 0xE8, 0xE8));
                p.drawRect(box);
                p.drawText(box, Qt::AlignCenter, QString::number(r));
            }
        }
        p.restore();
    }

    TCell *owner_;
};

} // namespace vpt::report

using namespace vpt::report;

TCell::TCell(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("cellScroll"));
    // The scroll area does not resize the view (see below); relayout sizes it from sizeHint, and
    // this alignment centres pages narrower than the viewport.
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    view_ = new PageView(this);
    view_->setObjectName(QStringLiteral("cellPages"));
    scroll_->setWidget(view_);
    scroll_->setWidgetResizable(false);
    tabs_ = new QTabBar(this);
    tabs_->setObjectName(QStringLiteral("cellSheets"));
    tabs_->setShape(QTabBar::RoundedSouth);
    layout->addWidget(scroll_, 1);
    layout->addWidget(tabs_);
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        // The index check means a tab move made by selectSheet itself, where current_ already
        // equals index, does not run selectSheet again.
        if (index >= 0 && index != current_)
            selectSheet(index);
    });
    // Starts with the blank sheet so index 0 refers to a sheet from the outset.
    clear(0, 0);
}

TCell::~TCell() = default;

Sheet *TCell::current()
{
    // Both lookups return null for an index outside the sheets, so callers test the pointer rather
    // than the count.
    if (current_ < 0 || current_ >= report_.sheets.size())
        return nullptr;
    return &report_.sheets[current_];
}

const Sheet *TCell::sheet(int index) const
{
    if (index < 0 || index >= report_.sheets.size())
        return nullptr;
    return &report_.sheets.at(index);
}

void TCell::clear(int, int)
{
    report_ = Report();
    // One blank A4 sheet, so that a control without a template still shows
    // (and prints) whatever is put into it.
    Sheet blank(13, 40, 14.0, 6.5);
    // Cells the constructor made are given the default style one by one, as the template's font
    // line does, because they do not follow later changes to defaultStyle.
    blank.defaultStyle.family = QStringLiteral("宋体");
    for (int r = 0; r < blank.rowCount(); ++r)
        for (int c = 0; c < blank.columnCount(); ++c)
            blank.cell(c, r).style = blank.defaultStyle;
    report_.sheets.append(blank);
    // Problems belong to the last template read, so a cleared control reports none.
    problems_.clear();
    current_ = 0;
    syncTabs();
    relayout();
}

int TCell::openTemplate(const QString &path)
{
    TemplateResult result = readTemplate(path);
    problems_ = result.problems;
    // On failure the report and current sheet stay as they were and only the problem list changes;
    // a file that cannot be opened adds no problem line, while a template with no sheet line gets
    // one.
    if (!result.opened || result.report.sheets.isEmpty()) {
        if (result.opened)
            problems_ << QStringLiteral("no sheet in the template");
        relayout();
        return 0;
    }
    report_ = std::move(result.report);
    // current_ is reset before syncTabs because the old index may exceed the new sheet count.
    current_ = 0;
    syncTabs();
    relayout();
    return 1;
}

void TCell::selectSheet(int index)
{
    if (index < 0 || index >= sheetCount())
        return;
    current_ = index;
    // Moves the tab only when needed, and current_ is already set, so the currentChanged handler
    // does nothing.
    if (tabs_->currentIndex() != index)
        tabs_->setCurrentIndex(index);
    relayout();
}

void TCell::setCellText(int col, int row, const QString &text)
{
    Sheet *s = current();
    // ensure may grow the sheet to reach the cell; a cell beyond the sheet's limits makes the call
    // a silent no-op.
    if (!s || !s->ensure(col, row))
        return;
    s->cell(col, row).text = text;
    // Only repaints; the layout is not recomputed here.
    view_->update();
}

QString TCell::cellText(int col, int row) const
{
    const Sheet *s = sheet(current_);
    return s && s->contains(col, row) ? s->cell(col, row).text : QString();
}

bool TCell::insertPicture(int col, int row, const QString &file, int mode)
{
    Sheet *s = current();
    if (!s || !s->ensure(col, row))
        return false;
    Cell &cell = s->cell(col, row);
    QImageReader reader(file);
    // The format is taken from the file's content, not its extension.
    reader.setDecideFormatFromContent(true);
    // Assigned even when reading fails, so a bad file also removes a picture already in the cell.
    cell.picture = reader.read();
    // Modes 0 to 3 map to PictureMode; any other value becomes Fit.
    cell.pictureMode = mode >= 0 && mode <= 3 ? PictureMode(mode) : PictureMode::Fit;
    view_->update();
    return !cell.picture.isNull();
}

bool TCell::hasPicture(int col, int row) const
{
    const Sheet *s = sheet(current_);
    return s && s->contains(col, row) && !s->cell(col, row).picture.isNull();
}

void TCell::insertRows(int at, int count)
{
    if (Sheet *s = current()) {
        s->insertRows(at, count);
        // Relayout because the page count may change.
        relayout();
    }
}

vpt::PrintJob TCell::printJob(int index) const
{
    vpt::PrintJob job;
    const Sheet *s = sheet(index);
    // With no such sheet the job is returned as default-constructed.
    if (!s)
        return job;
    job.title = s->name;
    job.layout = s->page.layout();
    job.pageCount = int(s->pageRows().size());
    // The job keeps its own copy: printing must not see later edits.
    job.drawPage = [copy = *s](QPainter &p, int page, double pxPerMm) { drawPage(p, copy, page, pxPerMm); };
    return job;
}

bool TCell::printSheet(int index, bool)
{
    // The dialog flag is ignored; the job goes straight to the printing service.
    if (!sheet(index))
        return false;
    return vpt::printing().print(printJob(index));
}

void TCell::printPreview(bool)
{
    // The allowPrint flag is ignored; the preview always gets the current sheet's job.
    if (sheet(current_))
        vpt::printing().preview(printJob(current_), this);
}

QImage TCell::renderPage(int page, double dpi) const
{
    const Sheet *s = sheet(current_);
    if (!s)
        return {};
    // Pixels per millimetre at the requested dpi; at 300 dpi A4 becomes 2480 × 3508 pixels, and
    // 300 / 0.0254 gives 11811 dots per metre.
    const double k = dpi / 25.4;
    QImage img((s->page.paperMm() * k).toSize(), QImage::Format_RGB32);
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    // White first, because drawPage leaves the paper unpainted.
    img.fill(Qt::white);
    QPainter p(&img);
    drawPage(p, *s, page, k);
    return img;
}

void TCell::afterOpen(int viewMode)
{
    // Any other mode only stops the fitting; zoom_ keeps the value it last had.
    fitWidth_ = viewMode == 4;
    relayout();
}

void TCell::afterFill()
{
    relayout();
}

void TCell::finish()
{
    scroll_->horizontalScrollBar()->setValue(0);
    scroll_->verticalScrollBar()->setValue(0);
}

void TCell::display(bool visible)
{
    view_->setVisible(visible);
    relayout();
}

void TCell::setBorder(bool on)
{
    border_ = on;
    // Only the frame changes, so no relayout is needed.
    scroll_->setFrameShape(on ? QFrame::StyledPanel : QFrame::NoFrame);
}

void TCell::setTopLabelVisible(bool on)
{
    topLabels_ = on;
    relayout();
}

void TCell::setSideLabelVisible(bool on)
{
    sideLabels_ = on;
    relayout();
}

void TCell::setHScrollVisible(bool on)
{
    scroll_->setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TCell::setVScrollVisible(bool on)
{
    scroll_->setVerticalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void TCell::setPageLabelVisible(bool on)
{
    pageLabels_ = on;
    // Hiding the tabs leaves sheet choice to selectSheet calls.
    tabs_->setVisible(on);
}

void TCell::setGridReadOnly(bool on)
{
    readOnly_ = on;
    // An open editor is hidden so it does not stay over a grid that has become read-only.
    if (on && editor_)
        editor_->hide();
}

void TCell::syncTabs()
{
    // Blocks currentChanged while the tabs are rebuilt, so removing and adding tabs does not call
    // selectSheet with passing indices.
    const QSignalBlocker block(tabs_);
    while (tabs_->count() > 0)
        tabs_->removeTab(0);
    for (const Sheet &s : report_.sheets)
        tabs_->addTab(s.name.isEmpty() ? QStringLiteral("Sheet%1").arg(tabs_->count() + 1) : s.name);
    tabs_->setCurrentIndex(current_);
}

void TCell::relayout()
{
    if (fitWidth_) {
        if (const Sheet *s = sheet(current_)) {
            // Leave room for the vertical scroll bar a tall page brings.
            const double available = scroll_->width() - scroll_->verticalScrollBar()->sizeHint().width() -
                                     2 * scroll_->frameWidth() - 2 * PageView::kGap -
                                     (sideLabels_ ? PageView::kLabel : 0);
            // Paper width in pixels at zoom 1; with a 900 px control, a 17 px scroll bar, 1 px
            // frame, gaps and side labels, available is 900 − 17 − 2 − 32 − 18 = 831, against
            // about 794 px for A4 at 96 dpi.
            const double paper = s->page.paperMm().width() * logicalDpiX() / 25.4;
            // That example gives zoom 1.047; the zoom is held between 0.5 and 2 and falls back to
            // 1 when 100 px or less is available.
            zoom_ = available > 100 && paper > 0 ? std::clamp(available / paper, 0.5, 2.0) : 1.0;
        }
    }
    // The scroll area leaves the view's size alone, so it is set here after each change of zoom,
    // labels or page count.
    view_->resize(view_->sizeHint());
    view_->update();
}

QRect TCell::cellRectInView(int col, int row) const
{
    const Sheet *s = sheet(current_);
    if (!s || !s->contains(col, row))
        return {};
    // Works on the whole merged block the cell belongs to.
    const QRect block = s->blockAt(col, row);
    const auto pages = s->pageRows();
    int page = 0;
    // Picks the page whose row range holds the block's top row, or page 0 if none does.
    for (int i = 0; i < pages.size(); ++i)
        if (block.top() >= pages[i].first && block.top() <= pages[i].second)
            page = i;
    const QRectF mm = blockRectMm(*s, block.left(), block.top());
    const double k = view_->pxPerMm();
    const QPointF o = view_->pageOrigin(page);
    // blockRectMm is in millimetres from the paper corner, so scaling by pixels per millimetre and
    // adding the page origin gives view coordinates.
    return QRectF(o.x() + mm.x() * k, o.y() + mm.y() * k, mm.width() * k, mm.height() * k).toRect();
}

void TCell::editCell(int col, int row)
{
    if (!current())
        return;
    if (!editor_) {
        // One editor, made on first use as a child of the view so its geometry shares the
        // coordinates cellRectInView returns.
        editor_ = new QLineEdit(view_);
        editor_->setObjectName(QStringLiteral("cellEditor"));
        connect(editor_, &QLineEdit::editingFinished, this, [this] {
            // The cell comes from the property because the same editor serves every cell; it is
            // hidden before the text is stored.
            const QPoint at = editor_->property("cell").toPoint();
            editor_->hide();
            setCellText(at.x(), at.y(), editor_->text());
        });
    }
    editor_->setGeometry(cellRectInView(col, row));
    // Stored before showing, so a later editingFinished writes to this cell.
    editor_->setProperty("cell", QPoint(col, row));
    editor_->setText(cellText(col, row));
    editor_->show();
    editor_->setFocus();
}

void TCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The page width follows the window when the view fits the width.
    if (fitWidth_)
        relayout();
}

void TCell::contextMenuEvent(QContextMenuEvent *event)
{
    // With the menu disabled the event is simply dropped.
    if (!popMenu_)
        return;
    QMenu menu(this);
    // Both actions work on the current sheet.
    menu.addAction(QStringLiteral("打印预览"), this, [this] { printPreview(true); });
    menu.addAction(QStringLiteral("打印"), this, [this] { printSheet(current_, false); });
    menu.exec(event->globalPos());
}
