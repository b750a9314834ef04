/*
 * Builds a frameless message dialog from a painted title strip with caption and close button, an
 * icon, a plain-text message label, and one or two skinned buttons. The constructor creates the
 * widgets, then fitToText sizes the window around the message, and placeButtons positions the
 * buttons using the final size. execute centres the dialog on the primary screen, runs it modally
 * and reduces every outcome to Affirmative or Negative.
 */
#include "app/kit/Tfrm_MsgDlg.h"

#include "app/kit/SkinArt.h"
#include "app/kit/TImageButton.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace vpt {
namespace {

// All sizes are in pixels; the window is the title strip, a message area at least kMessageHeight
// tall and the button row, stacked from top to bottom.
constexpr int kBaseWidth = 340;
constexpr int kTitleHeight = 30;
constexpr int kMessageHeight = 50;
constexpr int kButtonRowHeight = 40;
constexpr int kLabelLeft = 68;
constexpr int kLabelTop = 16; // inside the message area
// Beyond this a message wraps instead of widening the dialog further, so a
// long server text never runs off the screen.
constexpr int kMaxLabelWidth = 520;

// The title strip paints its picture beneath the caption label.
class TitleStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawPixmap(0, 0, art::titleStrip(width(), height()));
    }
};

} // namespace

Tfrm_MsgDlg::Tfrm_MsgDlg(Mode mode, const QString &message, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), mode_(mode)
{
    setObjectName(QStringLiteral("Tfrm_MsgDlg"));
    setWindowTitle(mode == Mode::Info ? QStringLiteral("提示信息") : QStringLiteral("确认信息"));
    setFont(art::uiFont(12));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, art::dialogBackground());
    setPalette(pal);
    setAutoFillBackground(true);

    titleStrip_ = new TitleStrip(this);
    titleStrip_->setObjectName(QStringLiteral("img_Title"));
    titleLabel_ = new QLabel(QStringLiteral("提示"), titleStrip_);
    titleLabel_->setObjectName(QStringLiteral("lblTitle"));
    titleLabel_->setFont(art::uiFont(13, true));
    titleLabel_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    titleLabel_->move(12, 0);
    titleLabel_->setFixedHeight(kTitleHeight);
    // The label sits on the strip; pressing either drags the window.
    titleLabel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    WindowDragger::attach(titleStrip_);
    closeGlyph_ = new TCloseGlyph(titleStrip_);
    closeGlyph_->setObjectName(QStringLiteral("img_Close"));
    // The close picture calls reject, which this class turns into a Negative result.
    connect(closeGlyph_, &QAbstractButton::clicked, this, &Tfrm_MsgDlg::reject);

    icon_ = new QLabel(this);
    icon_->setObjectName(QStringLiteral("img_Icon"));
    icon_->setPixmap(art::messageIcon(mode == Mode::Confirm));
    icon_->setGeometry(20, kTitleHeight + 8, 36, 36);

    lblMsg = new QLabel(this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setTextFormat(Qt::PlainText); // server texts may hold '<'
    lblMsg->setStyleSheet(QStringLiteral("color: #1b2b40;"));
    lblMsg->move(kLabelLeft, kTitleHeight + kLabelTop);

    sBtnLeft = new TImageButton(QStringLiteral("确定"), art::ButtonTone::Primary, this);
    sBtnLeft->setObjectName(QStringLiteral("sBtnLeft"));
    sBtnLeft->resize(80, 26);
    connect(sBtnLeft, &QAbstractButton::clicked, this, [this] { done(Affirmative); });
    sBtnRight = new TImageButton(QStringLiteral("取消"), art::ButtonTone::Secondary, this);
    sBtnRight->setObjectName(QStringLiteral("sBtnRight"));
    sBtnRight->resize(80, 26);
    connect(sBtnRight, &QAbstractButton::clicked, this, [this] { done(Negative); });
    sBtnRight->setVisible(mode == Mode::Confirm);

    // Must come in this order, because placeButtons reads the width and height that fitToText
    // sets.
    fitToText(message);
    placeButtons();
    sBtnLeft->setFocus();
}

void Tfrm_MsgDlg::fitToText(const QString &message)
{
    // The label first takes its natural single-line size; only if that is wider than 520 does it
    // wrap at 520 and grow taller instead.
    lblMsg->setText(message + QStringLiteral("  "));
    lblMsg->setWordWrap(false);
    lblMsg->adjustSize();
    if (lblMsg->width() > kMaxLabelWidth) {
        lblMsg->setWordWrap(true);
        lblMsg->resize(kMaxLabelWidth, lblMsg->heightForWidth(kMaxLabelWidth));
    }
    // The area grows by however much the label, plus 16 above and 10 below, exceeds 50. A 40-pixel
    // label needs 66, so the window becomes 30 + 66 + 40 = 136 tall.
    int messageHeight = kMessageHeight;
    const int a = kLabelTop + lblMsg->height() + 10;
    if (a > kMessageHeight)
        messageHeight += a - kMessageHeight;
    int width = kBaseWidth;
    // Width grows once the label's right edge plus 20 passes 300. A 300-pixel label gives 340 + 68
    // + 300 - 280 = 428, leaving 60 pixels right of the label.
    if (kLabelLeft + lblMsg->width() + 20 > 300)
        width += kLabelLeft + lblMsg->width() - 280;
    setFixedSize(width, kTitleHeight + messageHeight + kButtonRowHeight);
    titleStrip_->setGeometry(0, 0, width, kTitleHeight);
    closeGlyph_->setGeometry(width - 28, (kTitleHeight - 22) / 2, 22, 22);
}

void Tfrm_MsgDlg::placeButtons()
{
    // Buttons are centred in the 40-pixel row and lifted by 2; a 26-pixel button in a 136-pixel
    // window sits at 136 - 40 + 7 - 2 = 101.
    const int top = height() - kButtonRowHeight + (kButtonRowHeight - sBtnLeft->height()) / 2 - 2;
    if (mode_ == Mode::Info) {
        sBtnLeft->move((width() - sBtnLeft->width()) / 2, top);
    } else {
        // The left button ends 5 pixels left of centre and the right starts 15 pixels after it, so
        // the pair sits slightly right of centre.
        sBtnLeft->move(width() / 2 - sBtnLeft->width() - 5, top);
        sBtnRight->move(sBtnLeft->x() + sBtnLeft->width() + 15, top);
    }
}

int Tfrm_MsgDlg::execute()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    const int outcome = exec();
    // An information dialog has only one answer, however it was closed.
    if (mode_ == Mode::Info)
        return Affirmative;
    return outcome == Affirmative ? Affirmative : Negative;
}

void Tfrm_MsgDlg::reject() { done(Negative); }

void Tfrm_MsgDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return or Enter clicks whichever skinned button has the focus; any other focus widget or
        // key is passed to QDialog.
        if (auto *button = qobject_cast<TImageButton *>(focusWidget())) {
            button->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void Tfrm_MsgDlg::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    // Separator above the button row and a hairline frame round the window.
    p.setPen(QColor(214, 226, 242));
    p.drawLine(12, height() - kButtonRowHeight, width() - 12, height() - kButtonRowHeight);
    p.setPen(art::brandDark());
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace vpt
