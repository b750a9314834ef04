/*
 * Draws a QR symbol as a greyscale picture and returns it Base64 encoded. libqrencode picks the
 * smallest symbol version that fits the bytes at level M. Each dark module becomes a black square
 * of moduleSize pixels inside a white border four modules wide. Qt writes the picture as JPEG at
 * quality 90 or as PNG. A failure to encode or to save gives an empty string.
 */
#include "sandbox/domain/QrImage.h"

#include <QBuffer>
#include <QImage>

#include <qrencode.h>

#include <memory>

namespace vpt::sandbox {

std::string QrPictureBase64(const std::string &content, PictureFormat format, int moduleSize)
{
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeData(int(content.size()), reinterpret_cast<const unsigned char *>(content.data()), 0, QR_ECLEVEL_M),
        &QRcode_free);
    if (!code)
        return {};
    constexpr int kQuiet = 4;
    // A 21-module symbol at 6 pixels per module gives (21 + 8) × 6 = 174 pixels a side.
    const int side = (code->width + 2 * kQuiet) * moduleSize;
    // Greyscale: a JPEG of pure black and white still scans after its ringing.
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Bit 0 of each libqrencode module byte marks a dark module.
            if (!(code->data[y * code->width + x] & 1))
                continue;
            for (int dy = 0; dy < moduleSize; ++dy) {
                uchar *line = image.scanLine((y + kQuiet) * moduleSize + dy);
                std::fill_n(line + (x + kQuiet) * moduleSize, moduleSize, uchar(0));
            }
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format == PictureFormat::Jpeg ? "JPEG" : "PNG", format == PictureFormat::Jpeg ? 90 : -1))
        return {};
    return bytes.toBase64().toStdString();
}

} // namespace vpt::sandbox
