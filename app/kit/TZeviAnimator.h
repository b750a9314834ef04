#pragma once
// Cycles the frames of an image list: one frame per Delay, and a pause of
// DelayUntilRepeat once after the last frame before starting over.
#include <QList>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace vpt {

class TZeviAnimator : public QWidget {
    Q_OBJECT
public:
    explicit TZeviAnimator(QWidget *parent = nullptr);

    bool Animate() const { return timer_.isActive(); }
    void setAnimate(bool on);
    int Delay() const { return delay_; }
    void setDelay(int ms);
    int DelayUntilRepeat() const { return delayUntilRepeat_; }
    void setDelayUntilRepeat(int ms);
    int ImageIndex() const { return index_; }
    void setImageIndex(int index);
    const QList<QPixmap> &ImageList() const { return frames_; }
    // The control takes the frame size of the list.
    void setImageList(const QList<QPixmap> &frames);
    bool Transparent() const { return transparent_; }
    void setTransparent(bool on);

    // The wait before the next frame, as the timer will use it.
    int pendingInterval() const { return timer_.interval(); }
    int shownFrame() const { return shown_; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void OnFrameChange(int index);

public Q_SLOTS:
    // One timer tick: show the current frame, then advance.
    void tick();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QList<QPixmap> frames_;
    QTimer timer_;
    int delay_ = 100;
    int delayUntilRepeat_ = 100;
    int index_ = 0;
    int shown_ = -1;
    bool transparent_ = false;
};

} // namespace vpt
