#pragma once
// Whether a printer is installed and where a print goes come from one
// replaceable service. The application uses the platform's printers; tests
// install a service that prints into PDF files and read them back.
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPainter;
class QPagedPaintDevice;
class QWidget;

namespace vpt {

// A document to print: its page layout and a routine that draws one page with
// the paper's top-left corner at the painter's origin. All pages share one
// layout; the margins of the layout are ignored (the drawing places itself).
struct PrintJob {
    QString title;
    QPageLayout layout;
    int pageCount = 1;
    int copies = 1;
    std::function<void(QPainter &painter, int page, double pxPerMm)> drawPage;
};

// How a save as PDF ended.
struct PdfExportResult {
    enum class Outcome { Saved, Cancelled, Failed } outcome = Outcome::Cancelled;
    QString path;   // the file, when saved or when writing it failed
};

class PrintService {
public:
    virtual ~PrintService() = default;
    virtual QStringList installedPrinters() const = 0;
    virtual QString defaultPrinter() const = 0;
    bool hasPrinter() const { return !installedPrinters().isEmpty(); }

    // Prints on the default printer without asking; false when it failed.
    virtual bool print(const PrintJob &job) = 0;
    // Shows the pages in a preview that offers printing (modal).
    virtual void preview(const PrintJob &job, QWidget *parent) = 0;
    // Saves the pages as a PDF file the user names; needs no printer, so an
    // office without one still gets the form on paper somewhere else.
    virtual PdfExportResult exportPdf(const PrintJob &job, QWidget *parent) = 0;
};

PrintService &printing();
// Installs a replacement; nullptr restores the platform's printers.
void setPrintService(std::unique_ptr<PrintService> service);

// Draws every page of a job onto a paged device that is already set up with
// the job's layout and no margins. Returns false when painting could not start.
bool paintJob(QPagedPaintDevice &device, const PrintJob &job);

// Writes a job into a PDF file (the layout's page size, no margins).
bool writeJobPdf(const PrintJob &job, const QString &pdfPath);

} // namespace vpt
