#pragma once
// The declaration 2D code: the 75-line text of a 2D-code declaration, its GBK
// bytes, and the PDF417 symbol drawn into the bitmap the form prints.
#include "store/records/Wssbxx.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace vpt {

class TDdUtil;

inline constexpr int kDeclarationCodeWidth = 1575;
inline constexpr int kDeclarationCodeHeight = 675;
inline constexpr int kDeclarationCodeColumns = 20;

// The text: 75 lines, each ended by CR LF, line 1 always empty.
QString declarationCodeText(const TWssbxx &record, const TDdUtil &dict);

// The bytes the symbol carries: the text in GBK. A character GBK cannot hold
// becomes "?" (as the system code page would turn it).
QByteArray declarationCodeBytes(const TWssbxx &record, const TDdUtil &dict);

struct Pdf417Image {
    QImage image;      // always width x height, white where nothing is drawn
    bool encoded = false;
    QString error;     // the encoder's reason when the bytes could not be encoded
};

// Encodes bytes as PDF417 (byte compaction, `columns` data columns, error
// correction chosen by the encoder) and draws the symbol to fill the image
// inside a quiet zone. When the bytes cannot be encoded the image shows the
// encoder's error text instead.
Pdf417Image drawPdf417(const QByteArray &bytes, int width, int height, int columns);

// Writes <appDir>Temp/EWMSB.bmp for the record, replacing an earlier file.
// Failures are not reported: the form then finds no picture to place.
QString declarationCodeFile(const QString &appDir);
void renderDeclarationCode(const TWssbxx &record, const TDdUtil &dict, const QString &appDir);

} // namespace vpt
