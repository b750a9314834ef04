#pragma once
// The one skinned message dialog: an information message with one button or
// a yes/no confirmation. sBtnLeft answers 1; sBtnRight, the close picture and
// Escape answer 3.
#include <QDialog>

class QLabel;

namespace vpt {

class TImageButton;
class TCloseGlyph;

class Tfrm_MsgDlg : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Info, Confirm };
    static constexpr int Affirmative = 1;
    static constexpr int Negative = 3;

    explicit Tfrm_MsgDlg(Mode mode, const QString &message, QWidget *parent = nullptr);

    Mode mode() const { return mode_; }
    // Shows the dialog modally in the middle of the screen; the button value.
    int execute();

    void reject() override;

protected:
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fitToText(const QString &message);
    void placeButtons();

    Mode mode_;
    QWidget *titleStrip_ = nullptr;
    QLabel *titleLabel_ = nullptr;
    TCloseGlyph *closeGlyph_ = nullptr;
    QLabel *icon_ = nullptr;
    QLabel *lblMsg = nullptr;
    TImageButton *sBtnLeft = nullptr;
    TImageButton *sBtnRight = nullptr;
};

} // namespace vpt
