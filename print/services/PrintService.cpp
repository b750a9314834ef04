/*
 * Keeps the one print service the program uses, with the platform service as the default, and the
 * painting that every route shares. Printing and preview go through a QPrinter on the default
 * printer; export goes through a save dialog and a PDF writer. Both device set-ups copy the job's
 * layout with its margins cleared, and then paintJob draws each page with the job's drawPage.
 * setPrintService swaps the service, and passing null puts the platform service back.
 */
#include "print/services/PrintService.h"

#include <QDir>
#include <QFileDialog>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace vpt {
namespace {

void preparePrinter(QPrinter &printer, const PrintJob &job)
{
    printer.setDocName(job.title);
    // Full page and zero margins put the painter origin at the paper's top-left corner, which is
    // where drawPage expects it; a printer margin would shift the whole form.
    printer.setFullPage(true);
    QPageLayout layout = job.layout;
    layout.setMargins(QMarginsF());
    printer.setPageLayout(layout);
    printer.setCopyCount(job.copies);
}

// The default printer; a system that has printers but names none as the
// default prints on the first one rather than into a file.
QPrinterInfo targetPrinter()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    // A null default means none is named; value(0) then picks the first available name, or an
    // empty name when there are no printers at all.
    return info.isNull() ? QPrinterInfo::printerInfo(QPrinterInfo::availablePrinterNames().value(0)) : info;
}

class PlatformPrintService final : public PrintService {
public:
    QStringList installedPrinters() const override { return QPrinterInfo::availablePrinterNames(); }
    QString defaultPrinter() const override { return QPrinterInfo::defaultPrinterName(); }

    bool print(const PrintJob &job) override
    {
        QPrinter printer(targetPrinter(), QPrinter::HighResolution);
        preparePrinter(printer, job);
        return paintJob(printer, job);
    }

    void preview(const PrintJob &job, QWidget *parent) override
    {
        QPrinter printer(targetPrinter(), QPrinter::HighResolution);
        preparePrinter(printer, job);
        QPrintPreviewDialog dialog(&printer, parent);
        dialog.setWindowTitle(job.title);
        dialog.setWindowState(Qt::WindowMaximized);
        // job is captured by reference; exec() blocks until the dialog closes, so job outlives
        // every repaint the dialog asks for.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                         [&job](QPrinter *target) { paintJob(*target, job); });
        dialog.exec();
    }

    PdfExportResult exportPdf(const PrintJob &job, QWidget *parent) override
    {
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QString path = QFileDialog::getSaveFileName(parent, QStringLiteral("保存为PDF文件"),
                                                    QDir(folder).filePath(job.title + QStringLiteral(".pdf")),
                                                    QStringLiteral("PDF 文件 (*.pdf)"));
        // An empty name means the dialog was cancelled; the default result is Outcome::Cancelled
        // with no path.
        if (path.isEmpty())
            return {};
        // A name typed as "form" becomes "form.pdf"; "FORM.PDF" is left as it is.
        if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            path += QStringLiteral(".pdf");
        return {writeJobPdf(job, path) ? PdfExportResult::Outcome::Saved : PdfExportResult::Outcome::Failed, path};
    }
};

std::unique_ptr<PrintService> &installed()
{
    // Created on first use, so the platform service is in place until a replacement is installed.
    static std::unique_ptr<PrintService> service = std::make_unique<PlatformPrintService>();
    return service;
}

} // namespace

PrintService &printing()
{
    return *installed();
}

void setPrintService(std::unique_ptr<PrintService> service)
{
    installed() = service ? std::move(service) : std::make_unique<PlatformPrintService>();
}

bool paintJob(QPagedPaintDevice &device, const PrintJob &job)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Millimetres become device pixels by dpi / 25.4; at the PDF writer's 600 dpi that is about
    // 23.62 px per mm.
    const double pxPerMm = device.logicalDpiX() / 25.4;
    // Copies are the printer's business (QPrinter::setCopyCount).
    for (int page = 0; page < job.pageCount; ++page) {
        // The device already holds the first page, so a new page is started only before each later
        // page.
        if (page > 0 && !device.newPage())
            return false;
        // save/restore keeps one page's pen, transform or clip from reaching the next page.
        painter.save();
        job.drawPage(painter, page, pxPerMm);
        painter.restore();
    }
    return painter.end();
}

bool writeJobPdf(const PrintJob &job, const QString &pdfPath)
{
    QPdfWriter writer(pdfPath);
    writer.setTitle(job.title);
    writer.setCreator(QStringLiteral("Vurerirer"));
    // This resolution fixes the px-per-mm scale that paintJob passes to drawPage for PDF output.
    writer.setResolution(600);
    QPageLayout layout = job.layout;
    layout.setMargins(QMarginsF());
    // A layout the writer refuses ends the export before any page is painted.
    if (!writer.setPageLayout(layout))
        return false;
    return paintJob(writer, job);
}

} // namespace vpt
