#pragma once
// The test double of the printing service: "printers" by name, and every
// print or preview written as a PDF file into a folder the test owns.
#include "print/services/PrintService.h"

#include <QStringList>

namespace vpt {

class PdfPrintService final : public PrintService {
public:
    // printers: the installed printers to report (the first is the default);
    // an empty list plays a system without printers.
    PdfPrintService(QString folder, QStringList printers);

    // Installs a fresh service and returns it (owned by the registry; valid
    // until the next setPrintService).
    static PdfPrintService &install(const QString &folder,
                                    const QStringList &printers = {QStringLiteral("PDF")});

    QStringList installedPrinters() const override { return printers_; }
    QString defaultPrinter() const override { return printers_.value(0); }
    bool print(const PrintJob &job) override;
    void preview(const PrintJob &job, QWidget *parent) override;
    // Saves into the folder as the user would have chosen a file there.
    PdfExportResult exportPdf(const PrintJob &job, QWidget *parent) override;

    // PDF files in the order they were made.
    const QStringList &printed() const { return printed_; }
    const QStringList &previewed() const { return previewed_; }
    const QStringList &exported() const { return exported_; }
    // Page size and page count of the last job, for checks without a PDF reader.
    const PrintJob &lastJob() const { return lastJob_; }

private:
    QString nextPath(const QString &kind) const;

    QString folder_;
    QStringList printers_;
    QStringList printed_;
    QStringList previewed_;
    QStringList exported_;
    PrintJob lastJob_;
};

} // namespace vpt
