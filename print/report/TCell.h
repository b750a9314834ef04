#pragma once
// The report control of the two template windows: opens a template, fills
// cells, places pictures, shows the sheet as paper pages and prints or
// previews it through the printing service. Cells are addressed column
// first, then row, on the current sheet, both counted from 0.
#include "print/report/ReportModel.h"
#include "print/services/PrintService.h"

#include <QWidget>

class QScrollArea;
class QTabBar;
class QLineEdit;

namespace vpt::report {
class PageView;
}

class TCell : public QWidget {
    Q_OBJECT
public:
    explicit TCell(QWidget *parent = nullptr);
    ~TCell() override;

    // Drops every sheet. The arguments (first sheet, sheet count) are what the
    // windows pass; everything is dropped whatever they say.
    void clear(int firstSheet, int sheetCount);
    // Loads a template; 1 when it was read, 0 when it could not be (the
    // control then keeps one blank sheet so that filled cells still show).
    int openTemplate(const QString &path);
    // Problems of the last template read ("line N: why").
    QStringList templateProblems() const { return problems_; }

    int sheetCount() const { return int(report_.sheets.size()); }
    void selectSheet(int index);
    int currentSheet() const { return current_; }

    void setCellText(int col, int row, const QString &text);
    QString cellText(int col, int row) const;
    // Places the picture of the file at the cell (or its merged block); mode
    // as report::PictureMode. A file that is missing or no picture leaves the
    // cell without one. False in that case.
    bool insertPicture(int col, int row, const QString &file, int mode);
    bool hasPicture(int col, int row) const;
    // Inserts rows before `at` on the current sheet, formatted like the row
    // above them.
    void insertRows(int at, int count);

    // Prints the sheet on the default printer; the flag asks for a printer
    // dialog, which this control never shows (the windows print directly).
    bool printSheet(int sheet, bool showPrinterDialog);
    // Shows the current sheet in the preview, which offers printing.
    void printPreview(bool allowPrint);
    vpt::PrintJob printJob(int sheet) const;

    // The calls the windows make around filling.
    void afterOpen(int viewMode);   // 4: fit the page width into the view
    void afterFill();               // lays the pages out again
    void finish();                  // back to the top-left corner
    void display(bool visible);     // shows (or hides) the pages

    void setBorder(bool on);
    void setTopLabelVisible(bool on);
    void setSideLabelVisible(bool on);
    void setHScrollVisible(bool on);
    void setVScrollVisible(bool on);
    void setPageLabelVisible(bool on);
    void setEnablePopMenu(bool on) { popMenu_ = on; }
    void setAllowSizeCell(bool on) { allowSizeCell_ = on; }
    void setGridReadOnly(bool on);

    bool border() const { return border_; }
    bool topLabelVisible() const { return topLabels_; }
    bool sideLabelVisible() const { return sideLabels_; }
    bool pageLabelVisible() const { return pageLabels_; }
    bool gridReadOnly() const { return readOnly_; }
    bool enablePopMenu() const { return popMenu_; }
    bool allowSizeCell() const { return allowSizeCell_; }

    const vpt::report::Sheet *sheet(int index) const;
    // Where a cell's block is drawn, in the coordinates of the page view
    // (the child named "cellPages"); empty for a cell that does not exist.
    QRect cellRectInView(int col, int row) const;
    // Renders one page of the current sheet as the printer would, at dpi.
    QImage renderPage(int page, double dpi) const;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class vpt::report::PageView;
    vpt::report::Sheet *current();
    void relayout();
    void editCell(int col, int row);
    void syncTabs();

    vpt::report::Report report_;
    QStringList problems_;
    int current_ = 0;
    QScrollArea *scroll_ = nullptr;
    vpt::report::PageView *view_ = nullptr;
    QTabBar *tabs_ = nullptr;
    QLineEdit *editor_ = nullptr;
    double zoom_ = 1.0;
    bool fitWidth_ = false;
    bool border_ = true;
    bool topLabels_ = true;
    bool sideLabels_ = true;
    bool pageLabels_ = true;
    bool popMenu_ = true;
    bool allowSizeCell_ = true;
    bool readOnly_ = false;
};
