#pragma once
// The frame of the registration windows: a borderless modal window with
// the skin's title strip (its caption, a close picture, dragging), a form
// area and a row of picture buttons. Escape closes it like the close picture.
#include <QDialog>

class QGridLayout;
class QHBoxLayout;

namespace vpt {

class TCloseGlyph;

class RegistrationDialog : public QDialog {
    Q_OBJECT
public:
    RegistrationDialog(const QString &objectName, const QString &title, QWidget *parent = nullptr);

protected:
    // The label/field grid and the button row of the form area.
    QGridLayout *form() const { return form_; }
    QHBoxLayout *buttons() const { return buttons_; }
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QGridLayout *form_ = nullptr;
    QHBoxLayout *buttons_ = nullptr;
    TCloseGlyph *img_Close = nullptr;
};

} // namespace vpt
