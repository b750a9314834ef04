/*
 * Test double of the print service: each print, preview and export is written as a PDF into one
 * folder, and its path is added to the list for its kind. A job whose file cannot be written is
 * added to no list. The printer names given are only reported; they never decide where output
 * goes.
 */
#include "print/services/PdfPrintService.h"

#include <QDir>

namespace vpt {

PdfPrintService::PdfPrintService(QString folder, QStringList printers)
    : folder_(std::move(folder)), printers_(std::move(printers))
{
    // The result is not checked; if the folder cannot be made, every later write fails and print
    // returns false.
    QDir().mkpath(folder_);
}

PdfPrintService &PdfPrintService::install(const QString &folder, const QStringList &printers)
{
    auto service = std::make_unique<PdfPrintService>(folder, printers);
    // The reference is taken before ownership moves to the registry; the object does not move, so
    // the reference stays valid.
    PdfPrintService &ref = *service;
    setPrintService(std::move(service));
    return ref;
}

QString PdfPrintService::nextPath(const QString &kind) const
{
    // One count runs over all three kinds: after one print and one preview, the next export is
    // export-3.pdf. A failed write adds nothing, so the next job gets the same number.
    const qsizetype n = printed_.size() + previewed_.size() + exported_.size() + 1;
    return QDir(folder_).filePath(QStringLiteral("%1-%2.pdf").arg(kind).arg(n));
}

bool PdfPrintService::print(const PrintJob &job)
{
    lastJob_ = job;
    const QString path = nextPath(QStringLiteral("print"));
    if (!writeJobPdf(job, path))
        return false;
    printed_ << path;
    return true;
}

void PdfPrintService::preview(const PrintJob &job, QWidget *)
{
    lastJob_ = job;
    const QString path = nextPath(QStringLiteral("preview"));
    if (writeJobPdf(job, path))
        previewed_ << path;
}

PdfExportResult PdfPrintService::exportPdf(const PrintJob &job, QWidget *)
{
    lastJob_ = job;
    const QString path = nextPath(QStringLiteral("export"));
    if (!writeJobPdf(job, path))
        return {PdfExportResult::Outcome::Failed, path};
    exported_ << path;
    return {PdfExportResult::Outcome::Saved, path};
}

} // namespace vpt
