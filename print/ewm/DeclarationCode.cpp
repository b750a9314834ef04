/*
 * Builds the 75-line text of a 2D-code declaration from a record, turns it into GBK bytes, and
 * draws those bytes as a PDF417 symbol into a fixed-size bitmap. renderDeclarationCode runs the
 * steps in order: it removes the earlier picture, passes the record through declarationCodeText
 * and declarationCodeBytes, has drawPdf417 encode and paint the bytes, and saves the image as BMP.
 * drawPdf417 always returns a white image of the requested size. When the encoder fails, that
 * image holds the error text instead of the symbol, and encoded stays false.
 */
#include "print/ewm/DeclarationCode.h"

#include "store/dict/DdUtil.h"
#include "store/util/Folders.h"

#include <QFile>
#include <QPainter>
#include <QStringEncoder>

#include <zint.h>

#include <memory>

namespace vpt {

QString declarationCodeText(const TWssbxx &r, const TDdUtil &dict)
{
    // The 2D-code declaration chooses its documents from its own list, which
    // holds every document of the other and the organisation code too.
    const QString kIdTypes = QStringLiteral("sfzjlx_ewm");
    const QString none;
    // The array has a fixed size of 75. If there are too few initializers, the trailing lines are
    // left as empty strings rather than causing a compile error.
    const QString lines[75] = {
        none,                                                        // 1
        r.GCR_NSRSBH, r.GCR_NSRMC,                                   // 2, 3
        dict.NameToCode(kIdTypes, r.GCR_SFZJZL),                     // 4
        r.GCR_SFZJHM, r.GCR_LXDH,                                    // 5, 6
        none,                                                        // 7
        r.GCR_LXDZ,                                                  // 8
        none, none, none,                                            // 9-11
        r.FSZL_CLSBDM, r.FSZL_FDJHM,                                 // 12, 13
        none, none, none, none, none, none, none, none, none, none, none, // 14-24
        r.FSZL_RLNYZL,                                               // 25
        none, none,                                                  // 26, 27
        r.FSZL_CDSX,                                                 // 28
        none, none, none, none, none, none, none, none, none,        // 29-37
        r.FSZL_GZRQ,                                                 // 38
        none,                                                        // 39
        r.FSZL_JDCBHSHJ,                                             // 40
        none, none,                                                  // 41, 42
        r.FSZL_HGXFSJKSHM, r.FSZL_HGGSZYJKSHM, r.FSZL_GSWSJG, r.FSZL_GS, r.FSZL_XFS, // 43-47
        none,                                                        // 48
        r.FSZL_JWFY,                                                 // 49
        none, none, none, none,                                      // 50-53
        r.QTYXPZMC, r.QTYXPZHM, r.QTYXPZJG,                          // 54-56
        none, none, none, none, none, none,                          // 57-62
        r.DLRXX_DLRMC, r.DLRXX_DLJBR, r.DLRXX_DLRLXDZ, r.DLRXX_DLRLXDH, r.DLRXX_SLR, // 63-67
        none, none,                                                  // 68, 69
        dict.NameToCode(kIdTypes, r.DLRXX_DLRSFZJZL),                // 70
        r.DLRXX_DLRSFZJHM, r.FPXX_FPDM, r.FPXX_FPHM, r.FPXX_FPKJRQ, r.FPXX_JDCBHSJG, // 71-75
    };
    // Every line gets its own CR LF, the last one included, so the 75 lines end in 75 CR LF pairs.
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

QByteArray declarationCodeBytes(const TWssbxx &record, const TDdUtil &dict)
{
    QStringEncoder gbk("GBK", QStringConverter::Flag::Default);
    // When this Qt build cannot provide a GBK encoder, the text falls back to the local 8-bit code
    // page.
    if (!gbk.isValid())
        return declarationCodeText(record, dict).toLocal8Bit();
    return gbk.encode(declarationCodeText(record, dict));
}

Pdf417Image drawPdf417(const QByteArray &bytes, int width, int height, int columns)
{
    // The image is created and whitened before anything can fail, so every return path hands back
    // an image of the requested size.
    Pdf417Image out;
    out.image = QImage(width, height, QImage::Format_RGB32);
    out.image.fill(Qt::white);

    // The deleter frees the encoder symbol on every return below, including the error path.
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), &ZBarcode_Delete);
    if (!symbol) {
        out.error = QStringLiteral("barcode encoder unavailable");
        return out;
    }
    symbol->symbology = BARCODE_PDF417;
    symbol->input_mode = DATA_MODE;   // bytes as they are, no character set guessing
    symbol->option_1 = -1;            // error correction chosen by the encoder
    symbol->option_2 = columns;
    symbol->show_hrt = 0;
    int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                             int(bytes.size()));
    // Warnings come back below ZINT_ERROR and still go on to vector output. Only a real error
    // skips it.
    if (rc < ZINT_ERROR)
        rc = ZBarcode_Buffer_Vector(symbol.get(), 0);
    // On failure, the encoder's error text is drawn centred inside a 20-pixel margin. The font is
    // at least 12 px or a twentieth of the height, which gives 33 px for a 675-pixel image.
    if (rc >= ZINT_ERROR || !symbol->vector) {
        out.error = QString::fromLatin1(symbol->errtxt);
        QPainter p(&out.image);
        QFont f;
        f.setPixelSize(std::max(12, height / 20));
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(out.image.rect().adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap, out.error);
        return out;
    }

    // The symbol's modules from the vector output, whose unit is not one
    // module (it is half of one in current encoder versions): measure it on
    // the symbol's width in modules. A quiet zone of two modules (the minimum
    // the symbology asks for) is added on every side and the whole stretched
    // over the image.
    const zint_vector *v = symbol->vector;
    // Worked example: a symbol 100 modules wide with a vector width of 200 gives 2 units per
    // module. The quiet zone is then 4 units per side, so sx = 1575 / 208 ≈ 7.57 pixels per unit.
    const double unitsPerModule = symbol->width > 0 ? v->width / symbol->width : 1.0;
    const double quiet = 2.0 * unitsPerModule;
    const double sx = width / (v->width + 2 * quiet);
    const double sy = height / (v->height + 2 * quiet);
    QPainter p(&out.image);
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const zint_vector_rect *r = v->rectangles; r; r = r->next) {
        // Module edges rounded to whole pixels so that no bar blurs or gaps.
        const int x0 = qRound((r->x + quiet) * sx);
        const int x1 = qRound((r->x + r->width + quiet) * sx);
        const int y0 = qRound((r->y + quiet) * sy);
        const int y1 = qRound((r->y + r->height + quiet) * sy);
        // A QRect built from two points includes both corners, so 1 is taken off x1 and y1.
        // Without it, neighbouring rectangles would overlap by one pixel.
        p.fillRect(QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)), r->colour == 8 ? Qt::white : Qt::black);
    }
    out.encoded = true;
    return out;
}

QString declarationCodeFile(const QString &appDir)
{
    // The path is joined by plain concatenation, so appDir must already end with a separator.
    return appDir + QStringLiteral("Temp/EWMSB.bmp");
}

void renderDeclarationCode(const TWssbxx &record, const TDdUtil &dict, const QString &appDir)
{
    const QString file = declarationCodeFile(appDir);
    // The Temp folder is created first, then the old picture is deleted before drawing. If the
    // save then fails, no stale code from an earlier record is left for the form to print.
    ForceFolders(appDir + QStringLiteral("Temp"));
    QFile::remove(file);
    const Pdf417Image img = drawPdf417(declarationCodeBytes(record, dict), kDeclarationCodeWidth,
                                       kDeclarationCodeHeight, kDeclarationCodeColumns);
    img.image.save(file, "BMP");
}

} // namespace vpt
