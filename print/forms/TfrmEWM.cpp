/*
 * A frameless dialog of fixed size that shows a scan code from Base64 text, with a hint below it.
 * The constructor builds a drawn title bar, a close glyph, the code box and the hint label. On the
 * first show, FormShow decodes code_ into tempewm.jpg under appDir_ or the application directory,
 * reads the file back and shows the image. Because the window has no frame, the event filter
 * closes the dialog on a press on the glyph and moves it on a press on the title.
 */
#include "print/forms/TfrmEWM.h"

#include "store/AppDirectory.h"
#include "store/services/DialogService.h"
#include "store/util/Base64.h"
#include "store/util/TextFile.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

namespace {

constexpr int kWidth = 401;
constexpr int kHeight = 339;
constexpr int kTitleHeight = 30;
// The code is a 175-pixel square, centred below the title: top = 30 + (339 - 30 - 175) / 2 = 97
// and left = (401 - 175) / 2 = 113.
constexpr int kCodeSize = 175;

QPixmap titleBar(int width)
{
    QPixmap pm(width, kTitleHeight);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, kTitleHeight);
    g.setColorAt(0, QColor(0x3A, 0x8E, 0xE6));
    g.setColorAt(1, QColor(0x1F, 0x5F, 0xB0));
    p.fillRect(pm.rect(), g);
    return pm;
}

QPixmap closeGlyph()
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(5, 5, 15, 15);
    p.drawLine(15, 5, 5, 15);
    return pm;
}

} // namespace

TfrmEWM::TfrmEWM(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint | Qt::Dialog)
{
    setObjectName(QStringLiteral("frmEWM"));
    setFixedSize(kWidth, kHeight);
    setStyleSheet(QStringLiteral("TfrmEWM { background: white; border: 1px solid #1F5FB0; }"));
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        // The dialog is centred in the free area of the primary screen. Without a screen, it keeps
        // its default position.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    imgTop_ = new QLabel(this);
    imgTop_->setObjectName(QStringLiteral("img_Top"));
    imgTop_->setGeometry(0, 0, kWidth, kTitleHeight);
    imgTop_->setPixmap(titleBar(kWidth));

    lblbt_ = new QLabel(QStringLiteral("请使用微信扫码服务扫描图中二维码进行扣款"), this);
    lblbt_->setObjectName(QStringLiteral("lblbt"));
    lblbt_->setStyleSheet(QStringLiteral("color: white; font-weight: bold; background: transparent;"));
    lblbt_->setGeometry(10, 0, kWidth - 50, kTitleHeight);

    imgClose_ = new QLabel(this);
    imgClose_->setObjectName(QStringLiteral("img_Close"));
    imgClose_->setPixmap(closeGlyph());
    imgClose_->setGeometry(kWidth - 26, 5, 20, 20);
    imgClose_->setCursor(Qt::PointingHandCursor);

    img1_ = new QLabel(this);
    img1_->setObjectName(QStringLiteral("img1"));
    const int codeTop = kTitleHeight + (kHeight - kTitleHeight - kCodeSize) / 2;
    img1_->setGeometry((kWidth - kCodeSize) / 2, codeTop, kCodeSize, kCodeSize);
    img1_->setScaledContents(true);

    lbl1_ = new QLabel(this);
    lbl1_->setObjectName(QStringLiteral("lbl1"));
    lbl1_->setAlignment(Qt::AlignCenter);
    lbl1_->setWordWrap(true);
    // The hint fills the space below the code: it starts at 97 + 175 + 4 = 276 and is 339 - 97 -
    // 175 - 8 = 59 pixels high.
    lbl1_->setGeometry(10, codeTop + kCodeSize + 4, kWidth - 20, kHeight - codeTop - kCodeSize - 8);

    // Only the title parts and the close glyph are watched, since they stand in for the missing
    // frame.
    for (QLabel *l : {imgTop_, lblbt_, imgClose_})
        l->installEventFilter(this);
}

void TfrmEWM::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // shown_ makes the image load only on the first show. Showing the dialog again after hiding it
    // keeps the image it has.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfrmEWM::FormShow()
{
    lbl1_->setText(hint_);
    img1_->clear();
    QByteArray bytes;
    vpt::Base64DecodeLenient(code_.toLatin1(), bytes);

    const QString file = (appDir_.isEmpty() ? vpt::appDirectory() : appDir_) + QStringLiteral("tempewm.jpg");
    // An old file that cannot be deleted stops the load with a message. A failed write, by
    // contrast, ends it silently.
    if (QFile::exists(file) && !QFile::remove(file)) {
        vpt::ShowInfo(QStringLiteral("二维码显示失败"));
        return;
    }
    if (!vpt::WriteTextFile(file, bytes))
        return;
    // The server sends JPEG; a PNG is shown as well. Anything else (broken
    // text, other bytes) leaves the image empty without a message.
    QImageReader reader(file);
    // The format is judged from the bytes, so the .jpg name does not decide how the file is read.
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    if (format != "jpeg" && format != "png")
        return;
    const QImage image = reader.read();
    if (!image.isNull())
        img1_->setPixmap(QPixmap::fromImage(image));
}

bool TfrmEWM::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == imgClose_) {
            close();
            return true;
        }
        // Moving needs the native window handle. Without one, the press goes on to the normal
        // handling.
        if ((watched == imgTop_ || watched == lblbt_) && windowHandle()) {
            windowHandle()->startSystemMove();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
