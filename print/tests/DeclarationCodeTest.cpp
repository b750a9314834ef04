// The declaration 2D code: the 75-line text, its GBK bytes, and a symbol that
// a standard reader decodes back to exactly those bytes.
#include "PrintFixture.h"
#include "SampleRecords.h"
#include "print/ewm/DeclarationCode.h"

#include <QImage>

#include <ZXing/ReadBarcode.h>

namespace {

// Every field the text carries, each with a value of its own.
TWssbxx fullRecord()
{
    // Starts from the sample record and fills the optional fields too, so every line of the text
    // has a value to check.
    TWssbxx r = sampleDeclaration();
    r.FSZL_RLNYZL = QStringLiteral("A");
    r.FSZL_CDSX = QStringLiteral("1");
    r.FSZL_JDCBHSHJ = QStringLiteral("150442.48");
    r.FSZL_HGXFSJKSHM = QStringLiteral("XF0001");
    r.FSZL_HGGSZYJKSHM = QStringLiteral("GS0002");
    r.FSZL_GSWSJG = QStringLiteral("80000.00");
    r.FSZL_GS = QStringLiteral("12000.00");
    r.FSZL_XFS = QStringLiteral("9000.00");
    r.FSZL_JWFY = QStringLiteral("300.00");
    r.QTYXPZMC = QStringLiteral("购车合同");
    r.QTYXPZHM = QStringLiteral("HT-001");
    r.QTYXPZJG = QStringLiteral("500.50");
    r.DLRXX_DLRLXDZ = QStringLiteral("北京市海淀区中关村大街1号");
    r.DLRXX_DLRLXDH = QStringLiteral("010-88886666");
    r.DLRXX_SLR = QStringLiteral("李四");
    r.FPXX_FPKJRQ = QStringLiteral("2026-03-09");
    r.SKJSXX_YNSE = QStringLiteral("15044.25"); // not carried by the code
    return r;
}

class DeclarationCode : public PrintFixture {};

TEST_F(DeclarationCode, TextPutsEachFieldOnItsLine)
{
    // declarationCodeText takes the record and a DdUtil, here default-constructed.
    const QString text = vpt::declarationCodeText(fullRecord(), vpt::DdUtil());
    ASSERT_TRUE(text.endsWith(QStringLiteral("\r\n")));
    QStringList lines = text.split(QStringLiteral("\r\n"));
    // Splitting after the final CR LF leaves one empty string; removing it leaves exactly the 75
    // lines.
    lines.removeLast(); // after the last CR LF
    ASSERT_EQ(lines.size(), 75);
    // Only lines with a value are listed; QMap::value gives an empty string for every other key,
    // so each unlisted line must be empty.
    const QMap<int, QString> expected{
        {2, "91110105MA01ABCD2X"}, {3, "王小明"}, {4, "201"}, {5, "110101199003071234"},
        {6, "13800138000"}, {8, "北京市朝阳区建国路88号"}, {12, "LSVAU2180N2123456"},
        {13, "EA211998877"}, {25, "A"}, {28, "1"}, {38, "2026-03-10"}, {40, "150442.48"},
        {43, "XF0001"}, {44, "GS0002"}, {45, "80000.00"}, {46, "12000.00"}, {47, "9000.00"},
        {49, "300.00"}, {54, "购车合同"}, {55, "HT-001"}, {56, "500.50"},
        {63, "顺达代理服务有限公司"}, {64, "张三"}, {65, "北京市海淀区中关村大街1号"},
        {66, "010-88886666"}, {67, "李四"}, {70, "201"}, {71, "110101198501011111"},
        {72, "011002300111"}, {73, "00012345"}, {74, "2026-03-09"}, {75, "150442.48"}};
    // Line numbers count from 1, list indexes from 0.
    for (int n = 1; n <= 75; ++n)
        EXPECT_EQ(lines.at(n - 1), expected.value(n)) << "line " << n;
}

TEST_F(DeclarationCode, TaxpayerOnlyRecordGivesMostlyEmptyLinesAndUnknownIdTypeNoCode)
{
    TWssbxx r;
    r.GCR_NSRSBH = QStringLiteral("N1");
    r.GCR_SFZJZL = QStringLiteral("没有这种证件");
    const QString text = vpt::declarationCodeText(r, vpt::DdUtil());
    EXPECT_EQ(text, QStringLiteral("\r\nN1\r\n") + QStringLiteral("\r\n").repeated(73));
}

TEST_F(DeclarationCode, DocumentOfTheTwoDCodeListCarriesItsCode)
{
    TWssbxx r;
    r.GCR_SFZJZL = QStringLiteral("组织机构代码证");
    EXPECT_EQ(vpt::declarationCodeText(r, vpt::DdUtil()).split(QStringLiteral("\r\n")).value(3), QStringLiteral("100"));
}

TEST_F(DeclarationCode, BytesAreGbk)
{
    const QByteArray bytes = vpt::declarationCodeBytes(fullRecord(), vpt::DdUtil());
    // 王小明 in GBK, with the CR LF of lines 2 and 3 around it.
    EXPECT_TRUE(bytes.contains(QByteArray("2X\r\n\xCD\xF5\xD0\xA1\xC3\xF7\r\n201\r\n")));
    // The UTF-8 form of the first character must not appear in the bytes.
    EXPECT_FALSE(bytes.contains(QStringLiteral("王").toUtf8()));
}

// Reads one PDF417 symbol from an image and returns its raw bytes, or an empty array when none is
// found.
QByteArray readWithZxing(const QImage &image)
{
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    const auto result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::PDF417));
    if (!result.isValid())
        return {};
    const auto &bytes = result.bytes();
    // Raw bytes rather than decoded text, so the GBK bytes are compared one for one.
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

TEST_F(DeclarationCode, BitmapIsFullSizeAndReadsBackToTheExactBytes)
{
    const QString file = appDir + QStringLiteral("Temp/EWMSB.bmp");
    // An earlier file is replaced, whatever it held.
    ASSERT_TRUE(QDir().mkpath(appDir + QStringLiteral("Temp")));
    {
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    vpt::renderDeclarationCode(fullRecord(), vpt::DdUtil(), appDir);
    QImage image(file, "BMP");
    ASSERT_FALSE(image.isNull());
    // The bitmap must be 1575 x 675 px.
    EXPECT_EQ(image.size(), QSize(1575, 675));
    // Decoding the bitmap must give back exactly the bytes that the text encodes to.
    EXPECT_EQ(readWithZxing(image), vpt::declarationCodeBytes(fullRecord(), vpt::DdUtil()));
}

// A 20-column symbol is 409 modules wide (start 17, two row indicators of
// 17, twenty codewords of 17, stop 18); the standard wants two modules of
// white on either side, which the image must keep after stretching.
TEST_F(DeclarationCode, SymbolKeepsAQuietZoneOfTwoModules)
{
    // Same bytes, size and column count as the form's code.
    const vpt::Pdf417Image img = vpt::drawPdf417(vpt::declarationCodeBytes(fullRecord(), vpt::DdUtil()), 1575, 675,
                                                 vpt::kDeclarationCodeColumns);
    ASSERT_TRUE(img.encoded) << img.error.toStdString();
    const QImage gray = img.image.convertToFormat(QImage::Format_Grayscale8);
    // Finds the leftmost and rightmost dark pixel over all rows, where dark means grey below 128.
    int left = gray.width(), right = -1;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar *line = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x) {
            if (line[x] < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    // 409 modules plus 2 white modules on each side make 413, so one module is about 3.81 px and
    // the quiet zone about 7.63 px, with 1 px allowed either way.
    const double module = 1575.0 / (409 + 2 * 2);
    EXPECT_NEAR(left, 2 * module, 1.0);
    // The right gap is counted from the last column, width - 1.
    EXPECT_NEAR(gray.width() - 1 - right, 2 * module, 1.0);
}

TEST_F(DeclarationCode, MissingTempFolderIsCreated)
{
    // Neither subfolder exists yet; the trailing slash is part of the application folder path.
    const QString app = tmp.path() + QStringLiteral("/fresh/deeper/");
    vpt::renderDeclarationCode(fullRecord(), vpt::DdUtil(), app);
    EXPECT_EQ(QImage(app + QStringLiteral("Temp/EWMSB.bmp")).size(), QSize(1575, 675));
}

TEST_F(DeclarationCode, TextTooLongForTheSymbolShowsTheReasonInstead)
{
    const QByteArray tooLong(4000, 'x'); // beyond what one PDF417 symbol holds
    const vpt::Pdf417Image img = vpt::drawPdf417(tooLong, 1575, 675, 20);
    // Encoding fails, yet a full-size image still comes back, with the reason drawn in place of a
    // symbol.
    EXPECT_FALSE(img.encoded);
    EXPECT_FALSE(img.error.isEmpty());
    EXPECT_EQ(img.image.size(), QSize(1575, 675));
    // The image must hold nothing readable as PDF417.
    EXPECT_TRUE(readWithZxing(img.image).isEmpty());
    // The reason is drawn: the picture is not blank.
    const QImage gray = img.image.convertToFormat(QImage::Format_Grayscale8);
    bool anyInk = false;
    // Stops at the first pixel darker than 128.
    for (int y = 0; y < gray.height() && !anyInk; ++y)
        for (int x = 0; x < gray.width() && !anyInk; ++x)
            anyInk = gray.pixelColor(x, y).value() < 128;
    EXPECT_TRUE(anyInk);

    TWssbxx huge = fullRecord();
    // 3000 characters of two GBK bytes each make about 6000 bytes for the address alone, too many
    // for one symbol; the bitmap must still be written at full size.
    huge.GCR_LXDZ = QString(3000, QChar(u'路'));
    vpt::renderDeclarationCode(huge, vpt::DdUtil(), appDir);
    EXPECT_EQ(QImage(appDir + QStringLiteral("Temp/EWMSB.bmp")).size(), QSize(1575, 675));
}

} // namespace
