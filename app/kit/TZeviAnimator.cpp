/*
 * Animates a pixmap list with one timer. Each tick shows the pending frame, emits its index,
 * advances, and sets the wait before the next tick, using the repeat delay after the last frame.
 * The next index and the shown frame are kept apart, so a frame is repainted only when it changes.
 */
#include "app/kit/TZeviAnimator.h"

#include <QPainter>

namespace vpt {

TZeviAnimator::TZeviAnimator(QWidget *parent) : QWidget(parent)
{
    timer_.setInterval(delay_);
    connect(&timer_, &QTimer::timeout, this, &TZeviAnimator::tick);
    setAutoFillBackground(true);
}

void TZeviAnimator::setAnimate(bool on)
{
    if (on && !frames_.isEmpty())
        timer_.start(delay_);
    else
        timer_.stop();
}

void TZeviAnimator::setDelay(int ms)
{
    // Delays are clamped: at least 1 millisecond between frames, and setDelayUntilRepeat never
    // lets the pause go negative.
    delay_ = qMax(1, ms);
    timer_.setInterval(delay_);
}

void TZeviAnimator::setDelayUntilRepeat(int ms) { delayUntilRepeat_ = qMax(0, ms); }

void TZeviAnimator::setImageIndex(int index)
{
    if (frames_.isEmpty())
        return;
    index_ = qBound(0, index, int(frames_.size()) - 1);
}

void TZeviAnimator::setImageList(const QList<QPixmap> &frames)
{
    frames_ = frames;
    index_ = 0;
    shown_ = -1;
    if (!frames_.isEmpty())
        setFixedSize(frames_.first().size());
    else
        timer_.stop();
    update();
}

void TZeviAnimator::setTransparent(bool on)
{
    transparent_ = on;
    setAutoFillBackground(!on);
    update();
}

QSize TZeviAnimator::sizeHint() const
{
    return frames_.isEmpty() ? QSize(16, 16) : frames_.first().size();
}

void TZeviAnimator::tick()
{
    if (frames_.isEmpty())
        return;
    if (shown_ != index_) {
        shown_ = index_;
        // repaint draws at once rather than through the event loop, so the frame is on screen
        // before OnFrameChange is emitted.
        repaint();
        Q_EMIT OnFrameChange(shown_);
    }
    ++index_;
    if (index_ >= frames_.size()) {
        index_ = 0;
        // After the last of, say, 12 frames, the index wraps to 0 and the next tick waits
        // delayUntilRepeat instead of delay.
        timer_.setInterval(delayUntilRepeat_);
    } else {
        timer_.setInterval(delay_);
    }
}

void TZeviAnimator::paintEvent(QPaintEvent *)
{
    if (shown_ < 0 || shown_ >= frames_.size())
        return;
    QPainter p(this);
    // Not transparent: the frame's own background covers the control; with
    // Transparent the parent shows through wherever the frame is clear.
    p.drawPixmap(0, 0, frames_.at(shown_));
}

} // namespace vpt
