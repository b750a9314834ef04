#pragma once
// The small always-on-top window shown while the program waits on the tax
// server: one line of text above an animated strip.
#include <QWidget>

class QLabel;

namespace vpt {

class TZeviAnimator;

class Tfrm_Status : public QWidget {
    Q_OBJECT
public:
    explicit Tfrm_Status(QWidget *parent = nullptr);

    // Sets the text and paints it at once: the caller is about to block.
    void setStatusText(const QString &text);
    QString statusText() const;
    TZeviAnimator *animator() const { return animator_; }

protected:
    void showEvent(QShowEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    QLabel *lblStatus = nullptr;
    TZeviAnimator *animator_ = nullptr;
};

} // namespace vpt
