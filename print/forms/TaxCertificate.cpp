/*
 * Lays out and prints the tax certificate. PrintTaxCertificate decodes the record's Base64 image
 * text into a PNG file, checks for a printer, and reads the image back. It then fills a
 * Tfrm_WszmReport with the record's fields for the upper and lower copy and prints one page of
 * exact size through the print service. The print callback calls drawPage, which turns the
 * millimetre positions into device pixels.
 */
#include "print/forms/TaxCertificate.h"

#include "print/report/PrintFonts.h"
#include "print/services/PrintService.h"
#include "print/forms/ReportFill.h"
#include "store/AppDirectory.h"
#include "store/services/Clock.h"
#include "store/services/DialogService.h"
#include "store/util/Base64.h"
#include "store/util/TextFile.h"

#include <QImageReader>
#include <QPainter>

namespace vpt {
namespace {

// Positions in millimetres from the page's top-left corner: upper copy, lower copy.
struct Place {
    const char *name;
    double left;
    double top;
    double top2;
};
// Each entry holds the item name, its left edge, its top in the upper copy and its top in the
// lower copy. All values are millimetres.
constexpr Place kNsr{"lblnsr", 25.66, 27.52, 153.19};
constexpr Place kCpxh{"lblcpxh", 25.66, 38.10, 163.78};
constexpr Place kFdjh{"lblfdjh", 25.66, 47.10, 173.30};
constexpr Place kCjh{"lblcjh", 25.66, 57.41, 183.36};
constexpr Place kJbr{"lbljbr", 25.66, 69.06, 195.26};
constexpr Place kZsjg{"lblZsjg", 25.66, 80.70, 207.17};
constexpr Place kZs{"lblZs", 19.58, 96.57, 223.04};
constexpr Place kDyrq{"lblDyrq", 51.06, 97.63, 224.10};
constexpr Place kImage{"ewtmc", 118.80, 17.73, 143.40};

} // namespace

void Tfrm_WszmReport::fill(const TWszmxx &r, const QString &printDate, const QImage &image)
{
    // Items are cleared first so a second fill replaces the first rather than adding to it. The 8
    // entries below become 16 items; the lower copy's names get "2", so lblnsr becomes lblnsr2.
    items_.clear();
    image_ = image;
    const struct {
        Place place;
        QString text;
        double size;
    } entries[] = {
        {kNsr, r.nsrmc, 10}, {kCpxh, r.clcpxh, 10},  {kFdjh, r.fdjhm, 10},
        {kCjh, r.clsbdh, 10}, {kJbr, r.bsrxm, 10},   {kZsjg, r.zsjgmc2, 10},
        {kZs, QStringLiteral("征税"), 12},             {kDyrq, printDate, 10},
    };
    for (int copy = 0; copy < 2; ++copy) {
        for (const auto &e : entries) {
            const QString name = QString::fromLatin1(e.place.name) + (copy == 0 ? QString() : QStringLiteral("2"));
            items_.append({name, e.text, e.place.left, copy == 0 ? e.place.top : e.place.top2, e.size});
        }
    }
}

QVector<QRectF> Tfrm_WszmReport::imageBoxesMm() const
{
    // Both image boxes share the left edge and size; only the top differs between the copies.
    return {QRectF(kImage.left, kImage.top, kImageWidthMm, kImageHeightMm),
            QRectF(kImage.left, kImage.top2, kImageWidthMm, kImageHeightMm)};
}

void Tfrm_WszmReport::drawPage(QPainter &p, double pxPerMm) const
{
    // save and restore leave the caller's painter state unchanged after the pen, font and hint
    // changes below.
    p.save();
    p.setPen(Qt::black);
    for (const CertificateItem &item : items_) {
        if (item.text.isEmpty())
            continue;
        // Arial where the platform has it; Chinese names need a CJK face.
        p.setFont(report::printFont(QStringLiteral("Arial"), item.pointSize, false, p.device(), pxPerMm));
        const QPointF at(item.leftMm * pxPerMm, item.topMm * pxPerMm);
        // The huge box means the text is never clipped or wrapped; it runs on from its top-left
        // point.
        p.drawText(QRectF(at, QSizeF(1e6, 1e6)), int(Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine), item.text);
    }
    if (!image_.isNull()) {
        // Smoothing is off so the scaled code image keeps hard module edges.
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        for (const QRectF &box : imageBoxesMm())
            p.drawImage(QRectF(box.topLeft() * pxPerMm, box.size() * pxPerMm), image_);
    }
    p.restore();
}

QByteArray cleanCertificateImageText(const QString &ewtmc)
{
    QString text = ewtmc;
    // The order matters: CR LF pairs go first, then lone LFs, so a lone CR stays in the text.
    text.remove(QStringLiteral("\r\n"));
    text.remove(QLatin1Char('\n'));
    text.remove(QLatin1Char('\t'));
    return text.toLatin1();
}

CertificatePrintResult PrintTaxCertificate(const TWszmxx &record, const QString &appDir)
{
    const TWszmxx copy = record;
    const QString file = appDir + QStringLiteral("temp/WszmEWM.png");
    // The image file is written before the printer check, so it exists even when nothing gets
    // printed.
    if (!WriteTextFile(file, Base64Decode(cleanCertificateImageText(copy.ewtmc))))
        return {CertificatePrint::ImageFailed, QStringLiteral("无法写入证明图片文件：") + file};

    if (!printing().hasPrinter()) {
        ShowInfo(QString::fromUtf8(kNoPrinterText));
        return {CertificatePrint::NoPrinter, QString()};
    }

    QImageReader reader(file, "png");
    const QImage image = reader.read();
    if (image.isNull())
        return {CertificatePrint::ImageFailed, QStringLiteral("证明图片无法读取：") + reader.errorString()};

    Tfrm_WszmReport page;
    page.fill(copy, clock().today().toString(QStringLiteral("yyyy-MM-dd")), image);

    PrintJob job;
    job.title = Tfrm_WszmReport::caption();
    job.layout = QPageLayout(QPageSize(QSizeF(Tfrm_WszmReport::kWidthMm, Tfrm_WszmReport::kHeightMm),
                                       QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                             QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
    job.pageCount = 1;
    job.copies = 1;
    // The callback holds page by reference. This holds because print runs before this function
    // returns and page goes out of scope.
    job.drawPage = [&page](QPainter &p, int, double pxPerMm) { page.drawPage(p, pxPerMm); };

    // The wait message is hidden again whatever print returns.
    ShowWait(QStringLiteral("完税证明打印中，请稍候"));
    const bool ok = printing().print(job);
    HideWait();
    if (!ok)
        return {CertificatePrint::PrintFailed, QStringLiteral("完税证明打印失败")};
    return {};
}

CertificatePrintResult PrintTaxCertificate(const TWszmxx &record)
{
    return PrintTaxCertificate(record, appDirectory());
}

} // namespace vpt
