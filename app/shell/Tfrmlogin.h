#pragma once
// The login window: pick one of the accounts registered on this computer by
// taxpayer kind, type its password. A successful login fills the session.
#include <QDialog>
#include <QString>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;

namespace vpt {

class TImageButton;
class TCloseGlyph;

// Whether a character may go into the password box: backspace and the
// printable ASCII characters "!" to "~"; no spaces, control or non-ASCII text.
bool PasswordKeyAccepted(QChar c);

// Shows the registration chooser modally over the login window and returns
// when it closes. The registration windows install it at start-up; until
// then btn_Reg opens nothing.
using RegistrationOpener = std::function<void(QWidget *loginWindow)>;
void SetRegistrationOpener(RegistrationOpener opener);

class Tfrmlogin : public QDialog {
    Q_OBJECT
public:
    explicit Tfrmlogin(QWidget *parent = nullptr);

    void LoadTaxpayerKinds();
    void LoadAccounts();
    // Checks the entries and the password; on success fills the session and
    // closes the window with the OK result.
    void CheckLogin();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *) override;

private:
    void cbb_IDTypeChange();
    void btn_LoginClick() { CheckLogin(); }
    void btn_RegClick();
    QString chosenKindCode() const;

    QLabel *img_Header = nullptr;
    QLabel *lblTitle = nullptr;
    TCloseGlyph *img_Close = nullptr;
    QLabel *img_Side = nullptr;
    QLabel *lbl_IDType = nullptr;
    QComboBox *cbb_IDType = nullptr;
    QLabel *lbl_IDNum = nullptr;
    QComboBox *cbb_IDNum = nullptr;
    QLabel *lbl_LoginPassword = nullptr;
    QLineEdit *edt_LoginPassword = nullptr;
    TImageButton *btn_Login = nullptr;
    TImageButton *btn_Reg = nullptr;
};

// Shows the login window modally; true when the user logged in.
bool RunLogin();

} // namespace vpt
