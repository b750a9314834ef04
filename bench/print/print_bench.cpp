// What printing costs: the filled declaration form written to a PDF file, and
// the declaration 2D code (text, GBK, PDF417 drawn into 1575 x 675).
#include "print/ewm/DeclarationCode.h"
#include "print/forms/PrintCells.h"
#include "print/forms/ReportFill.h"
#include "print/report/TCell.h"
#include "print/services/PrintService.h"
#include "print/tests/SampleRecords.h"
#include "store/AppDirectory.h"
#include "store/dict/DdUtil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The sample declaration gets four extra fields, so both the form and the code carry non-empty
// values for them.
TWssbxx benchRecord()
{
    TWssbxx r = sampleDeclaration();
    r.FSZL_GZDSX = QStringLiteral("1");
    r.FSZL_JDCBHSHJ = QStringLiteral("150442.48");
    r.DLRXX_DLRLXDZ = QStringLiteral("北京市海淀区中关村大街1号");
    r.BSDTMC = QStringLiteral("朝阳区第一税务所办税服务厅");
    return r;
}

// The template is read from the source tree's configuration folder, which is fixed at build time.
const QString kTemplate = QStringLiteral(VPT_CONFIG_DIR "/车辆购置税纳税申报表.cll");

void BM_DeclarationFormToPdf(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("form.pdf"));
    // A single TCell is reused. Each iteration refills it from the template and overwrites the
    // same PDF path, so the file-system state stays the same across iterations.
    TCell cell;
    for (auto _ : state) {
        // The record is rebuilt inside the loop, so its copy is part of the measured work. The
        // lambda captures it by reference.
        TWssbxx record = benchRecord();
        vpt::fillReport(cell, kTemplate,
                        [&](TCell &c) { vpt::setCells(c, vpt::declarationFormCells(record, vpt::DdUtil())); });
        // Passing the write result to DoNotOptimize keeps the call from being dropped as unused.
        benchmark::DoNotOptimize(vpt::writeJobPdf(cell.printJob(0), pdf));
    }
}
BENCHMARK(BM_DeclarationFormToPdf)->Unit(benchmark::kMillisecond);

void BM_DeclarationCodeImage(benchmark::State &state)
{
    // The record is built once outside the loop, so only the byte encoding and the PDF417 drawing
    // are timed.
    const TWssbxx record = benchRecord();
    for (auto _ : state) {
        const QByteArray bytes = vpt::declarationCodeBytes(record, vpt::DdUtil());
        const vpt::Pdf417Image img = vpt::drawPdf417(bytes, vpt::kDeclarationCodeWidth,
                                                     vpt::kDeclarationCodeHeight, vpt::kDeclarationCodeColumns);
        // Reading the image bits makes the drawn result count as used.
        benchmark::DoNotOptimize(img.image.constBits());
    }
}
BENCHMARK(BM_DeclarationCodeImage)->Unit(benchmark::kMillisecond);

void BM_DeclarationCodeBmpFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const TWssbxx record = benchRecord();
    // Each iteration writes into the same folder, and the trailing slash is part of the path
    // handed over.
    for (auto _ : state)
        vpt::renderDeclarationCode(record, vpt::DdUtil(), dir.path() + QLatin1Char('/'));
}
BENCHMARK(BM_DeclarationCodeBmpFile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // A platform the caller has already set is kept. Otherwise the offscreen one lets the
    // benchmarks run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication has to exist before any form or image is drawn, and it may remove its own
    // options from argv before benchmark::Initialize sees them.
    QApplication app(argc, argv);
    // The code lists live in Config/ of an installation; here in the source folder.
    QTemporaryDir appDir;
    // The code list is copied into Config/ of a temporary application directory, where the
    // dictionary looks for it.
    QDir().mkpath(appDir.filePath(QStringLiteral("Config")));
    QFile::copy(QStringLiteral(VPT_CONFIG_DIR "/CgsMcDm.xml"), appDir.filePath(QStringLiteral("Config/CgsMcDm.xml")));
    vpt::setAppDirectory(appDir.path());
    // This reset comes after setAppDirectory, so anything it rebuilds is built against the
    // temporary directory.
    vpt::ResetDdUtil();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
