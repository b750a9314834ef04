// The payment-code viewer: the code image from Base64 text, the hint, and
// broken input.
#include "PrintFixture.h"
#include "print/forms/TfrmEWM.h"

#include <QBuffer>
#include <QLabel>
#include <QPixmap>
#include <QTest>

namespace {

// Encodes a 40 x 40 all-black image in the given Qt image format and returns its bytes as Base64
// text, so the valid cases feed the viewer a real picture whose size can be checked afterwards.
QString imageBase64(const char *format)
{
    QImage img(40, 40, QImage::Format_RGB32);
    img.fill(Qt::black);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    // The image is written through the QBuffer into bytes. The format string picks Qt's JPEG or
    // PNG writer.
    img.save(&buf, format);
    return QString::fromLatin1(bytes.toBase64());
}

// One parameter set. name becomes the gtest case name through the lambda in the instantiation,
// code is the Base64 text handed to the viewer, and shown says whether a decoded picture is
// expected.
struct ViewerCase {
    const char *name;
    QString code;
    bool shown;
};

class Viewer : public PrintFixture, public testing::WithParamInterface<ViewerCase> {};

// Every case expects the same label texts, label and window sizes, no message and a temp file.
// Only the pixmap depends on whether the code decodes.
TEST_P(Viewer, ShowsTheCodeOnlyForAPicture)
{
    TfrmEWM w;
    w.setCodeBase64(GetParam().code);
    w.setHint(QStringLiteral("请在5分钟内完成扣款"));
    w.show();
    const auto *img = w.findChild<QLabel *>(QStringLiteral("img1"));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbl1"))->text(), QStringLiteral("请在5分钟内完成扣款"));
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lblbt"))->text(),
              QStringLiteral("请使用微信扫码服务扫描图中二维码进行扣款"));
    // Decoding failure is seen only as an empty pixmap, never as an error shown to the user.
    EXPECT_EQ(!img->pixmap().isNull(), GetParam().shown);
    if (GetParam().shown) {
        // The pixmap keeps the picture's own 40 x 40 size while the label stays 175 x 175, so the
        // picture is not scaled to fill the label.
        EXPECT_EQ(img->pixmap().size(), QSize(40, 40));
    }
    EXPECT_EQ(img->size(), QSize(175, 175));
    EXPECT_EQ(w.size(), QSize(401, 339));
    // Broken input raises no dialog, unlike the case where the old file cannot be deleted.
    EXPECT_TRUE(dialogs->messages().isEmpty());
    // The file is expected under appDir even when the code did not decode.
    EXPECT_TRUE(QFile::exists(appDir + QStringLiteral("tempewm.jpg")));
}

// JpegWithLineBreaks puts CRLF after the 40th character, so line breaks in the Base64 must be
// tolerated. TruncatedJpeg keeps only 40 characters of valid Base64 that form no whole image.
// TextNotPicture is valid Base64 whose bytes are no picture.
INSTANTIATE_TEST_SUITE_P(
    Codes, Viewer,
    testing::Values(ViewerCase{"Jpeg", imageBase64("JPG"), true},
                    ViewerCase{"Png", imageBase64("PNG"), true},
                    ViewerCase{"JpegWithLineBreaks", imageBase64("JPG").insert(40, QStringLiteral("\r\n")), true},
                    ViewerCase{"BrokenBase64", QStringLiteral("这不是=Base64@@"), false},
                    ViewerCase{"TruncatedJpeg", imageBase64("JPG").left(40), false},
                    ViewerCase{"TextNotPicture", QStringLiteral("aGVsbG8gd29ybGQ="), false},
                    ViewerCase{"Empty", QString(), false}),
    [](const testing::TestParamInfo<ViewerCase> &info) { return std::string(info.param.name); });

class ViewerFile : public PrintFixture {};

// Checks the borderless frame and the geometry of the title strip, the close image, the code and
// the hint against the fixed 401 x 339 window.
TEST_F(ViewerFile, IsBorderlessWithTheCodeCentredBelowItsTitle)
{
    TfrmEWM w;
    w.setCodeBase64(imageBase64("JPG"));
    w.setHint(QStringLiteral("提示"));
    w.show();
    EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
    const auto *top = w.findChild<QLabel *>(QStringLiteral("img_Top"));
    const auto *title = w.findChild<QLabel *>(QStringLiteral("lblbt"));
    const auto *close = w.findChild<QLabel *>(QStringLiteral("img_Close"));
    const auto *code = w.findChild<QLabel *>(QStringLiteral("img1"));
    const auto *hint = w.findChild<QLabel *>(QStringLiteral("lbl1"));
    ASSERT_TRUE(top && title && close && code && hint);
    // The title strip spans the full window width and is 30 px high.
    EXPECT_EQ(top->geometry(), QRect(0, 0, 401, 30));
    EXPECT_TRUE(title->font().bold());
    EXPECT_EQ(title->palette().color(QPalette::WindowText), QColor(Qt::white));
    // The close image sits in the title's right end.
    EXPECT_TRUE(top->geometry().contains(close->geometry()));
    // The close image starts within the last 40 px of the 401 px wide window.
    EXPECT_GT(close->geometry().left(), 401 - 40);
    // The code is centred in the body below the title, the hint under it.
    EXPECT_LE(std::abs(code->geometry().center().x() - 200), 1);
    // Compares the gap above the code (below the 30 px title) with the gap below it. bottom() is
    // inclusive, hence the extra minus 1. Example: the body is 309 high, so a centred 175 px code
    // has top 97 and bottom 271, giving gaps of 67 and 67.
    EXPECT_LE(std::abs((code->geometry().top() - 30) - (339 - code->geometry().bottom() - 1)), 1);
    // The hint must not overlap the code.
    EXPECT_GE(hint->geometry().top(), code->geometry().bottom());
}

TEST_F(ViewerFile, OldFileThatCannotBeDeletedGivesTheMessage)
{
    // A folder in the file's place cannot be removed as a file.
    ASSERT_TRUE(QDir().mkpath(appDir + QStringLiteral("tempewm.jpg/locked")));
    // With the path blocked by a folder, the viewer is expected to show exactly one message, leave
    // the picture empty and still set the hint.
    TfrmEWM w;
    w.setCodeBase64(imageBase64("JPG"));
    w.setHint(QStringLiteral("提示"));
    w.show();
    EXPECT_EQ(dialogs->messages(), QStringList({QStringLiteral("二维码显示失败")}));
    EXPECT_TRUE(w.findChild<QLabel *>(QStringLiteral("img1"))->pixmap().isNull());
    EXPECT_EQ(w.findChild<QLabel *>(QStringLiteral("lbl1"))->text(), QStringLiteral("提示"));
}

TEST_F(ViewerFile, NextShowingReplacesTheFileAndCloseImageCloses)
{
    {
        // The first viewer is destroyed at the end of its scope, after writing the file from PNG
        // input. The second must then replace that file.
        TfrmEWM first;
        first.setCodeBase64(imageBase64("PNG"));
        first.show();
    }
    TfrmEWM w;
    w.setCodeBase64(imageBase64("JPG"));
    w.show();
    QFile f(appDir + QStringLiteral("tempewm.jpg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A JPEG file starts with the bytes FF D8, so the file now holds the second viewer's JPEG and
    // not the earlier PNG.
    EXPECT_TRUE(f.readAll().startsWith("\xFF\xD8"));
    // Clicking the close label alone must hide the window.
    QTest::mouseClick(w.findChild<QLabel *>(QStringLiteral("img_Close")), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

} // namespace
