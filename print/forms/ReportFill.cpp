/*
 * Shared setup and output steps for the report-control windows. fillReport runs a fixed sequence
 * around the caller's fill callback: clear, open the template, prepare, fill, finish, then set the
 * display. setCells writes a CellText list into the control. The print, preview and PDF helpers
 * all act on sheet 0 and tell the user the outcome in a message, returning nothing.
 */
#include "print/forms/ReportFill.h"

#include "print/report/TCell.h"
#include "print/services/PrintService.h"
#include "store/services/DialogService.h"

#include <QDir>

namespace vpt {

void fillReport(TCell &cell, const QString &templatePath, const std::function<void(TCell &)> &fill)
{
    // All existing sheets are cleared before the template opens, so nothing from an earlier fill
    // remains.
    cell.clear(0, cell.sheetCount());
    cell.openTemplate(templatePath);
    cell.setSideLabelVisible(false);
    cell.setTopLabelVisible(false);
    cell.afterOpen(4);
    cell.setEnablePopMenu(false);
    // The cells are written between afterOpen and afterFill, because the control expects to be
    // filled in that window.
    fill(cell);
    cell.afterFill();
    // Page labels are shown only when there are two or more sheets. The loop turns them on for
    // each sheet, then selects sheet 0 again so the first sheet is the one shown.
    if (cell.sheetCount() < 2) {
        cell.setPageLabelVisible(false);
    } else {
        for (int i = 0; i < cell.sheetCount(); ++i) {
            cell.selectSheet(i);
            cell.setPageLabelVisible(true);
        }
        cell.selectSheet(0);
    }
    cell.setGridReadOnly(true);
    cell.finish();

    // After finish, the labels are hidden again and the display settings applied, so every report
    // window looks the same whatever the template set.
    cell.setSideLabelVisible(false);
    cell.setTopLabelVisible(false);
    cell.setPageLabelVisible(false);
    cell.setVScrollVisible(true);
    cell.setHScrollVisible(true);
    cell.display(true);
    cell.setBorder(false);
    cell.setAllowSizeCell(false);
}

void setCells(TCell &cell, const QVector<CellText> &cells)
{
    for (const CellText &c : cells)
        cell.setCellText(c.col, c.row, c.text);
}

void printFirstSheet(TCell &cell, QWidget *focusAfter)
{
    // Without a printer, only the message is shown and nothing is printed.
    if (!printing().hasPrinter()) {
        ShowInfo(QString::fromUtf8(kNoPrinterText), focusAfter);
        return;
    }
    cell.selectSheet(0);
    // A printer that refuses the job must not look like a printed form.
    if (!cell.printSheet(0, false))
        ShowInfo(QString::fromUtf8(kPrintFailedText), focusAfter);
}

void previewFirstSheet(TCell &cell, const QString &noPrinterText, QWidget *focusAfter)
{
    if (!printing().hasPrinter()) {
        ShowInfo(noPrinterText, focusAfter);
        return;
    }
    cell.selectSheet(0);
    cell.printPreview(true);
}

void exportFirstSheetPdf(TCell &cell, QWidget *focusAfter)
{
    cell.selectSheet(0);
    // Unlike printing, no printer check is made here. A cancelled save dialog shows no message.
    const PdfExportResult result = printing().exportPdf(cell.printJob(0), cell.window());
    switch (result.outcome) {
    case PdfExportResult::Outcome::Saved:
        ShowInfo(QString::fromUtf8(kPdfSavedText) + QDir::toNativeSeparators(result.path), focusAfter);
        break;
    case PdfExportResult::Outcome::Failed:
        ShowInfo(QString::fromUtf8(kPdfFailedText) + QDir::toNativeSeparators(result.path), focusAfter);
        break;
    case PdfExportResult::Outcome::Cancelled:
        break;
    }
}

} // namespace vpt
