// The tax certificate page: its size, both copies at their places, the date
// of printing, the image, and the ways it does not print.
#include "PdfText.h"
#include "PrintFixture.h"
#include "print/forms/TaxCertificate.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

// A 60 x 120 black picture encoded as PNG in memory; the record carries it as base64, and a print
// must write these same bytes back to a file.
QByteArray pngBytes()
{
    QImage img(60, 120, QImage::Format_RGB32);
    img.fill(Qt::black);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

// zsjgmc and ffrq differ from what should print (zsjgmc2 and the printing date), so a test can
// tell which field reached the page.
TWszmxx certificate()
{
    TWszmxx r;
    r.clsbdh = QStringLiteral("LSVAU2180N2123456");
    r.nsrmc = QStringLiteral("王小明");
    r.clcpxh = QStringLiteral("大众SVW71520");
    r.fdjhm = QStringLiteral("EA211998877");
    r.bsrxm = QStringLiteral("张三");
    r.zsjgmc = QStringLiteral("第一份机关名");
    r.zsjgmc2 = QStringLiteral("国家税务总局北京市朝阳区税务局");
    r.ffrq = QStringLiteral("2025-01-01");
    r.ewtmc = QString::fromLatin1(pngBytes().toBase64());
    return r;
}

class Certificate : public PrintFixture {};

TEST_F(Certificate, PrintsOnePageWithBothCopiesAtTheirPlaces)
{
    // The job goes to the printer without a preview; the wait text is logged first, and no wait
    // window is left open when the call returns.
    const auto result = vpt::PrintTaxCertificate(certificate());
    EXPECT_EQ(result.status, vpt::CertificatePrint::Printed) << result.error.toStdString();
    ASSERT_EQ(printer->printed().size(), 1);
    EXPECT_TRUE(printer->previewed().isEmpty());
    EXPECT_FALSE(dialogs->waitShown());
    EXPECT_EQ(dialogs->entries().first().text, QStringLiteral("完税证明打印中，请稍候"));

    const PdfContent pdf = readPdf(printer->printed().first());
    ASSERT_EQ(pdf.pages.size(), 1);
    // The page must be 155 x 248 mm, to within 0.3 mm.
    EXPECT_NEAR(pdf.pages[0].sizeMm.width(), 155.0, 0.3);
    EXPECT_NEAR(pdf.pages[0].sizeMm.height(), 248.0, 0.3);

    // For each item: its left edge, and its top in the first and in the second copy, in mm. The
    // second copy sits about 125.67 mm lower, e.g. 153.19 - 27.52 for the name.
    const struct {
        QString text;
        double left, top, top2;
    } items[] = {
        {QStringLiteral("王小明"), 25.66, 27.52, 153.19},
        {QStringLiteral("大众SVW71520"), 25.66, 38.10, 163.78},
        {QStringLiteral("EA211998877"), 25.66, 47.10, 173.30},
        {QStringLiteral("LSVAU2180N2123456"), 25.66, 57.41, 183.36},
        {QStringLiteral("张三"), 25.66, 69.06, 195.26},
        {QStringLiteral("国家税务总局北京市朝阳区税务局"), 25.66, 80.70, 207.17},
        {QStringLiteral("征税"), 19.58, 96.57, 223.04},
        // The date of printing, never a date of the record.
        {QStringLiteral("2026-03-15"), 51.06, 97.63, 224.10},
    };
    for (const auto &item : items) {
        const auto hits = pdf.findExact(item.text);
        // Exactly two hits, one per copy; the first hit is taken as the upper copy.
        ASSERT_EQ(hits.size(), 2) << item.text.toStdString() << " in: " << pdf.allText().toStdString();
        for (int copy = 0; copy < 2; ++copy) {
            const QRectF box = hits[copy].boxMm;
            // Left edges may drift 1 mm either way.
            EXPECT_NEAR(box.left(), item.left, 1.0) << item.text.toStdString();
            // The line's box starts at the item's top; the glyphs sit a little lower.
            const double top = copy == 0 ? item.top : item.top2;
            EXPECT_GE(box.top(), top - 0.5) << item.text.toStdString();
            EXPECT_LE(box.top(), top + 3.0) << item.text.toStdString();
        }
    }
    // Neither the first office name nor the record's own date may appear anywhere on the page.
    EXPECT_TRUE(pdf.findExact(QStringLiteral("第一份机关名")).isEmpty());
    EXPECT_TRUE(pdf.findExact(QStringLiteral("2025-01-01")).isEmpty());
}

TEST_F(Certificate, PageHoldsTheImageInBothBoxesStretched)
{
    // Draws the page straight onto an image, with no printer, so single pixels can be checked.
    vpt::Tfrm_WszmReport page;
    QImage img(10, 10, QImage::Format_RGB32);
    img.fill(Qt::black);
    // The picture is only 10 x 10, so ink filling each much larger box shows it was stretched
    // rather than drawn at its own size.
    page.fill(certificate(), QStringLiteral("2026-03-15"), img);
    const double k = 4.0; // px per mm
    // 155 x 248 mm at 4 px per mm gives a 620 x 992 image.
    QImage out(qRound(155 * k), qRound(248 * k), QImage::Format_RGB32);
    out.fill(Qt::white);
    {
        QPainter p(&out);
        page.drawPage(p, k);
    }
    for (const QRectF &box : page.imageBoxesMm()) {
        // Corners of each 34.13 x 65.88 mm box are inked, just outside is not.
        EXPECT_EQ(out.pixelColor(QPointF(box.left() + 0.5, box.top() + 0.5).toPoint() * k), QColor(Qt::black));
        EXPECT_EQ(out.pixelColor(QPointF(box.right() - 0.5, box.bottom() - 0.5).toPoint() * k), QColor(Qt::black));
        // One millimetre beyond the lower right corner must still be white paper.
        EXPECT_EQ(out.pixelColor(QPointF(box.right() + 1, box.bottom() + 1).toPoint() * k), QColor(Qt::white));
    }
}

// One cleaning case: the test name, the text in, and the bytes expected out.
struct CleanCase {
    const char *name;
    QString text;
    QByteArray cleaned;
};

class CertificateImageText : public testing::TestWithParam<CleanCase> {};

TEST_P(CertificateImageText, DropsLineBreaksAndTabsButNotLoneCr)
{
    EXPECT_EQ(vpt::cleanCertificateImageText(GetParam().text), GetParam().cleaned);
}

// CR LF, LF and tab are all removed; a CR on its own stays, and in LF followed by CR only the LF
// goes, so the CR remains.
INSTANTIATE_TEST_SUITE_P(
    Texts, CertificateImageText,
    testing::Values(CleanCase{"CrLf", QStringLiteral("QUJD\r\nREVG"), "QUJDREVG"},
                    CleanCase{"Lf", QStringLiteral("QUJD\nREVG\n"), "QUJDREVG"},
                    CleanCase{"Tab", QStringLiteral("\tQUJD\tREVG"), "QUJDREVG"},
                    CleanCase{"LoneCrStays", QStringLiteral("QUJD\rREVG"), "QUJD\rREVG"},
                    CleanCase{"LfCrIsNotAPair", QStringLiteral("QU\n\rJD"), "QU\rJD"}),
    [](const testing::TestParamInfo<CleanCase> &info) { return std::string(info.param.name); });

TEST_F(Certificate, ImageTextBrokenByLineBreaksStillPrints)
{
    TWszmxx r = certificate();
    QString wrapped;
    // Cuts the base64 into 76-character pieces with alternating endings: the piece at 0 gets CR
    // LF, the piece at 76 gets LF tab, and the piece at 152 gets CR LF again.
    for (qsizetype i = 0; i < r.ewtmc.size(); i += 76)
        wrapped += r.ewtmc.mid(i, 76) + (i % 152 == 0 ? QStringLiteral("\r\n") : QStringLiteral("\n\t"));
    r.ewtmc = wrapped;
    EXPECT_EQ(vpt::PrintTaxCertificate(r).status, vpt::CertificatePrint::Printed);
    // The picture file written for printing must hold the original PNG bytes, so removing the
    // breaks lost none of the data.
    QFile png(appDir + QStringLiteral("temp/WszmEWM.png"));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    EXPECT_EQ(png.readAll(), pngBytes());
}

TEST_F(Certificate, WithoutPrinterTellsWhyAndLeavesTheImageFile)
{
    removePrinters();
    // Status NoPrinter with exactly one message; the picture file still exists afterwards and no
    // wait window is left open.
    EXPECT_EQ(vpt::PrintTaxCertificate(certificate()).status, vpt::CertificatePrint::NoPrinter);
    EXPECT_EQ(dialogs->messages(), QStringList({QStringLiteral("系统没有安装打印机,不能打印!")}));
    EXPECT_TRUE(QFile::exists(appDir + QStringLiteral("temp/WszmEWM.png")));
    EXPECT_FALSE(dialogs->waitShown());
}

TEST_F(Certificate, RefusedPageIsReportedAndTheWaitWindowGoes)
{
    // A "printer" whose output cannot be created: a folder below a plain file.
    QFile blocker(tmp.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // install destroys the fixture's earlier service, so printer must be pointed at the new one.
    printer = &vpt::PdfPrintService::install(blocker.fileName() + QStringLiteral("/out"));
    const auto result = vpt::PrintTaxCertificate(certificate());
    // A page that cannot be written gives PrintFailed with a reason and adds nothing to printed.
    EXPECT_EQ(result.status, vpt::CertificatePrint::PrintFailed);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_TRUE(printer->printed().isEmpty());
    EXPECT_FALSE(dialogs->waitShown());
}

struct BadImageCase {
    const char *name;
    QString ewtmc;
};

class CertificateBadImage : public PrintFixture, public testing::WithParamInterface<BadImageCase> {};

// An image that does not decode ends the print before anything goes out and
// comes back to the caller; no message is shown here.
TEST_P(CertificateBadImage, EndsWithoutPrinting)
{
    // Only the image text changes, so the failure can come only from decoding it.
    TWszmxx r = certificate();
    r.ewtmc = GetParam().ewtmc;
    const auto result = vpt::PrintTaxCertificate(r);
    EXPECT_EQ(result.status, vpt::CertificatePrint::ImageFailed);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_TRUE(printer->printed().isEmpty());
    // Not a single log entry: even the wait window never opened.
    EXPECT_TRUE(dialogs->entries().isEmpty());
}

// The case names tell what each image text is: none at all, a length that is not a multiple of
// four, base64 that is no picture, and a JPEG where PNG is wanted.
INSTANTIATE_TEST_SUITE_P(
    Images, CertificateBadImage,
    testing::Values(BadImageCase{"Empty", QString()},
                    BadImageCase{"LengthNotQuartets", QStringLiteral("iVBORw0KGgo")},
                    BadImageCase{"NotAPicture", QStringLiteral("bm90IGEgcGljdHVyZQ==")},
                    BadImageCase{"JpegIsNotPng", QStringLiteral("/9j/4AAQSkZJRgABAQ==")}),
    [](const testing::TestParamInfo<BadImageCase> &info) { return std::string(info.param.name); });

} // namespace
