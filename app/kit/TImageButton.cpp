/*
 * Provides widgets for borderless skinned windows. A push button is painted from the skin's button
 * faces with its text on top, and a close button from the close picture. An event filter moves a
 * window while its handle is dragged. Both buttons ask the skin art for a fresh picture at the
 * current size on every paint.
 */
#include "app/kit/TImageButton.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vpt {

TImageButton::TImageButton(const QString &text, art::ButtonTone tone, QWidget *parent)
    : QAbstractButton(parent), tone_(tone)
{
    setText(text);
    setFont(art::uiFont(13));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

QSize TImageButton::sizeHint() const { return QSize(80, 26); }

void TImageButton::enterEvent(QEnterEvent *)
{
    hover_ = true;
    update();
}

void TImageButton::leaveEvent(QEvent *)
{
    hover_ = false;
    update();
}

void TImageButton::keyPressEvent(QKeyEvent *event)
{
    // Only plain Return or Enter clicks the button; with a modifier held, the key goes to the base
    // class.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void TImageButton::paintEvent(QPaintEvent *)
{
    using art::ButtonState;
    // Disabled wins over pressed and pressed over hover, so a disabled button under the mouse
    // still looks disabled.
    ButtonState state = ButtonState::Normal;
    if (!isEnabled())
        state = ButtonState::Disabled;
    else if (isDown())
        state = ButtonState::Pressed;
    else if (hover_)
        state = ButtonState::Hover;
    QPainter p(this);
    p.drawPixmap(0, 0, art::buttonFace(size(), state, tone_));
    p.setFont(font());
    if (state == ButtonState::Disabled)
        p.setPen(QColor(150, 150, 150));
    else
        p.setPen(tone_ == art::ButtonTone::Primary ? QColor(Qt::white) : QColor(30, 60, 100));
    // The text drops one pixel while the button is down, to match the sunken look of the pressed
    // face.
    p.drawText(rect().translated(0, isDown() ? 1 : 0), Qt::AlignCenter, text());
    if (hasFocus()) {
        // The focus ring is dotted, 3.5 pixels in: translucent white on the primary tone, replaced
        // by a blue pen on the secondary tone.
        p.setPen(QPen(QColor(255, 255, 255, tone_ == art::ButtonTone::Primary ? 150 : 0), 1, Qt::DotLine));
        if (tone_ == art::ButtonTone::Secondary)
            p.setPen(QPen(QColor(60, 100, 160), 1, Qt::DotLine));
        p.drawRoundedRect(QRectF(rect()).adjusted(3.5, 3.5, -3.5, -3.5), 2, 2);
    }
}

TCloseGlyph::TCloseGlyph(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("关闭"));
}

void TCloseGlyph::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int side = qMin(width(), height());
    // The glyph is hot while under the mouse or held down; it is the largest square that fits,
    // centred along the longer side.
    p.drawPixmap((width() - side) / 2, (height() - side) / 2, art::closeGlyph(underMouse() || isDown(), side));
}

void WindowDragger::attach(QWidget *handle)
{
    handle->installEventFilter(new WindowDragger(handle));
}

bool WindowDragger::eventFilter(QObject *watched, QEvent *event)
{
    auto *handle = static_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton) {
            dragging_ = true;
            // Keeps the cursor's offset from the frame corner, so the window moves with the grab
            // point instead of jumping its corner to the cursor; the press is consumed.
            grabOffset_ = me->globalPosition().toPoint() - handle->window()->frameGeometry().topLeft();
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (dragging_ && (me->buttons() & Qt::LeftButton)) {
            handle->window()->move(me->globalPosition().toPoint() - grabOffset_);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        dragging_ = false;
        break;
    default:
        break;
    }
    return false;
}

} // namespace vpt
