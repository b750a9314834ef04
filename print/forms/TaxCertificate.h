#pragma once
// The tax certificate print: the certificate data twice on one fixed
// 155 x 248 mm page with the certificate image, straight to the default
// printer without preview or printer dialog.
#include "store/records/Wszmxx.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QVector>

class QPainter;

namespace vpt {

struct CertificateItem {
    QString name;     // the item's name on the page (lblnsr, lblnsr2, ...)
    QString text;
    double leftMm = 0;
    double topMm = 0;
    double pointSize = 10;
};

// The page. It is never shown, so it needs no window: it holds the items at
// their places and draws them.
class Tfrm_WszmReport {
public:
    static constexpr double kWidthMm = 155.0;
    static constexpr double kHeightMm = 248.0;
    static constexpr double kImageWidthMm = 34.13;
    static constexpr double kImageHeightMm = 65.88;

    static QString caption() { return QStringLiteral("完税证明打印"); }

    // Fills both copies from the record, the date of printing and the image.
    void fill(const TWszmxx &record, const QString &printDate, const QImage &image);
    const QVector<CertificateItem> &items() const { return items_; }
    QVector<QRectF> imageBoxesMm() const;
    void drawPage(QPainter &painter, double pxPerMm) const;

private:
    QVector<CertificateItem> items_;
    QImage image_;
};

enum class CertificatePrint {
    Printed,
    NoPrinter,     // the message was shown; nothing printed
    ImageFailed,   // the image file could not be written or read; nothing printed
    PrintFailed,   // the printer refused the page
};

struct CertificatePrintResult {
    CertificatePrint status = CertificatePrint::Printed;
    QString error; // for ImageFailed and PrintFailed: what went wrong
};

// The Base64 text of the certificate image without its line breaks and tabs
// (CR LF pairs, then lone LFs, then TABs; a lone CR stays).
QByteArray cleanCertificateImageText(const QString &ewtmc);

// Writes <appDir>temp/WszmEWM.png and prints the certificate. An image that
// cannot be written or read ends the print and comes back as ImageFailed for
// the caller to report.
CertificatePrintResult PrintTaxCertificate(const TWszmxx &record, const QString &appDir);
CertificatePrintResult PrintTaxCertificate(const TWszmxx &record);

} // namespace vpt
