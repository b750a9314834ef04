#pragma once
// A push button drawn from the skin's button faces instead of the style.
#include "app/kit/SkinArt.h"

#include <QAbstractButton>

namespace vpt {

class TImageButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TImageButton(const QString &text, art::ButtonTone tone = art::ButtonTone::Primary,
                          QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    // Enter presses a focused button, as it does a push button.
    void keyPressEvent(QKeyEvent *event) override;

private:
    art::ButtonTone tone_;
    bool hover_ = false;
};

// The close picture at the right end of a title strip.
class TCloseGlyph : public QAbstractButton {
    Q_OBJECT
public:
    explicit TCloseGlyph(QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(22, 22); }

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }
};

// Lets a borderless window be moved by dragging one of its parts (a title
// strip, a header picture, a label on it).
class WindowDragger : public QObject {
public:
    // Installs itself on handle and moves handle->window(); owned by handle.
    static void attach(QWidget *handle);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    QPoint grabOffset_;
    bool dragging_ = false;
};

} // namespace vpt
