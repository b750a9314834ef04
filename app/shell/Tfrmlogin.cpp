/*
 * Builds the frameless login dialog at fixed positions and sets the session period to the current
 * month. On each non-spontaneous show it fills the taxpayer-kind list from the "nsrsf" dictionary
 * and reloads the account numbers; any later change of kind reloads them again. CheckLogin checks
 * kind, number and password in that order, then the account, then the default hall. Only when all
 * of these pass does it write the session and accept. The registration opener is kept in a
 * function-local static that SetRegistrationOpener replaces.
 */
#include "app/shell/Tfrmlogin.h"

#include "app/kit/SkinArt.h"
#include "app/kit/TImageButton.h"
#include "app/session/CheckDefaults.h"
#include "app/session/LoginAccounts.h"
#include "app/session/SessionContext.h"
#include "app/shell/DesktopShortcut.h"
#include "store/dict/DdUtil.h"
#include "store/security/PasswordHash.h"
#include "store/services/Clock.h"
#include "store/services/DialogService.h"
#include "store/util/Dates.h"
#include "store/widgets/KeyFilters.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShowEvent>

namespace vpt {
namespace {

// Placeholder text at index 0 of both drop-downs; CheckLogin treats it as no choice made.
const QString kChoose = QStringLiteral("请选择");
// Positions in cbb_IDType counting the placeholder as 0, so they are the first and second
// dictionary names; only these two kinds get account numbers and a relabelled number field.
constexpr int kNaturalPersonIndex = 1;
constexpr int kDealerIndex = 2;

// The down-arrow image is removed so that SkinComboBox's own chevron is the only arrow drawn; the
// QLabel ID selectors work because makeLabel sets object names.
const char *const kFieldStyle =
    "QComboBox, QLineEdit { border: 1px solid #9fb6d3; border-radius: 3px; padding: 2px 6px;"
    " background: white; color: #1b2b40; }"
    "QComboBox:focus, QLineEdit:focus { border: 1px solid #2c80d6; }"
    "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 22px;"
    " border: none; }"
    "QComboBox::down-arrow { image: none; }"
    "QLabel#lbl_IDType, QLabel#lbl_IDNum, QLabel#lbl_LoginPassword { color: #33475f; }";

// A drop-down list that draws the skin's chevron in its button area.
class SkinComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    // Drawn after the base paint so the chevron sits on top: in a 220×30 box c is (208, 16),
    // giving a V from (204, 13.5) through (208, 17.5) to (212, 13.5), greyed when disabled.
    void paintEvent(QPaintEvent *event) override
    {
        QComboBox::paintEvent(event);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(isEnabled() ? QColor(74, 106, 144) : QColor(170, 170, 170), 1.6, Qt::SolidLine,
                      Qt::RoundCap, Qt::RoundJoin));
        const QPointF c(width() - 12, height() / 2.0 + 1);
        p.drawPolyline(QPolygonF() << c + QPointF(-4, -2.5) << c + QPointF(0, 1.5) << c + QPointF(4, -2.5));
    }
};

// Right-aligned so each caption ends against its field; the object name is what the stylesheet
// matches.
QLabel *makeLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// Empty until SetRegistrationOpener is called; btn_RegClick tests it before calling.
RegistrationOpener &registrationOpener()
{
    static RegistrationOpener opener;
    return opener;
}

} // namespace

void SetRegistrationOpener(RegistrationOpener opener) { registrationOpener() = std::move(opener); }

// Backspace is accepted here explicitly, on top of what the password key filter accepts.
bool PasswordKeyAccepted(QChar c)
{
    return c == QChar(0x08) || KeyFilterAccepts(KeyFilterKind::Password, c);
}

Tfrmlogin::Tfrmlogin(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Tfrmlogin"));
    setWindowTitle(QStringLiteral("车购税申报 - 用户登录"));
    setFixedSize(776, 414);
    setFont(art::uiFont(14));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    setStyleSheet(QString::fromLatin1(kFieldStyle));

    img_Header = new QLabel(this);
    img_Header->setObjectName(QStringLiteral("img_Header"));
    img_Header->setGeometry(0, 0, 776, 96);
    img_Header->setPixmap(art::loginHeader(img_Header->size(), QString()));
    WindowDragger::attach(img_Header);
    lblTitle = new QLabel(QStringLiteral("车辆购置税网上申报系统"), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setFont(art::uiFont(26, true));
    lblTitle->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    lblTitle->setGeometry(104, 10, 520, 46);
    WindowDragger::attach(lblTitle);
    img_Close = new TCloseGlyph(this);
    img_Close->setObjectName(QStringLiteral("img_Close"));
    img_Close->setGeometry(776 - 34, 8, 24, 24);
    // The close glyph rejects the dialog, so RunLogin returns false.
    connect(img_Close, &QAbstractButton::clicked, this, &QDialog::reject);

    img_Side = new QLabel(this);
    img_Side->setObjectName(QStringLiteral("img_Side"));
    img_Side->setGeometry(0, 96, 400, 318);
    img_Side->setPixmap(art::loginSidePicture(img_Side->size()));

    auto *heading = new QLabel(QStringLiteral("用户登录"), this);
    heading->setObjectName(QStringLiteral("lbl_Heading"));
    heading->setFont(art::uiFont(20, true));
    heading->setStyleSheet(QStringLiteral("color: #0c4284;"));
    heading->setGeometry(440, 116, 200, 34);

    lbl_IDType = makeLabel(QStringLiteral("lbl_IDType"), QStringLiteral("纳税人身份"), this);
    lbl_IDType->setGeometry(412, 170, 100, 30);
    cbb_IDType = new SkinComboBox(this);
    cbb_IDType->setObjectName(QStringLiteral("cbb_IDType"));
    cbb_IDType->setGeometry(522, 170, 220, 30);
    // Every index change reloads the account list; LoadTaxpayerKinds blocks this signal while
    // refilling so the refill does not reload twice.
    connect(cbb_IDType, &QComboBox::currentIndexChanged, this, &Tfrmlogin::cbb_IDTypeChange);

    lbl_IDNum = makeLabel(QStringLiteral("lbl_IDNum"), QStringLiteral("身份证件号码"), this);
    lbl_IDNum->setGeometry(412, 216, 100, 30);
    cbb_IDNum = new SkinComboBox(this);
    cbb_IDNum->setObjectName(QStringLiteral("cbb_IDNum"));
    cbb_IDNum->setGeometry(522, 216, 220, 30);

    lbl_LoginPassword = makeLabel(QStringLiteral("lbl_LoginPassword"), QStringLiteral("登录密码"), this);
    lbl_LoginPassword->setGeometry(412, 262, 100, 30);
    edt_LoginPassword = new QLineEdit(this);
    edt_LoginPassword->setObjectName(QStringLiteral("edt_LoginPassword"));
    edt_LoginPassword->setGeometry(522, 262, 220, 30);
    edt_LoginPassword->setEchoMode(QLineEdit::Password);
    edt_LoginPassword->setContextMenuPolicy(Qt::NoContextMenu);
    // The key filter sees typing; the validator also turns away pasted text
    // that holds anything the filter would have refused.
    edt_LoginPassword->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[!-~]*")), edt_LoginPassword));
    // Enter logs in; the copy and select-all shortcuts and the editing keys
    // keep working.
    InstallKeyFilter(edt_LoginPassword, KeyFilterKind::Password, [this] { CheckLogin(); });

    btn_Login = new TImageButton(QStringLiteral("登 录"), art::ButtonTone::Primary, this);
    btn_Login->setObjectName(QStringLiteral("btn_Login"));
    btn_Login->setFont(art::uiFont(15, true));
    btn_Login->setGeometry(522, 318, 104, 34);
    connect(btn_Login, &QAbstractButton::clicked, this, &Tfrmlogin::btn_LoginClick);
    btn_Reg = new TImageButton(QStringLiteral("注 册"), art::ButtonTone::Secondary, this);
    btn_Reg->setObjectName(QStringLiteral("btn_Reg"));
    btn_Reg->setFont(art::uiFont(15));
    btn_Reg->setGeometry(638, 318, 104, 34);
    connect(btn_Reg, &QAbstractButton::clicked, this, &Tfrmlogin::btn_RegClick);

    auto *hint = new QLabel(QStringLiteral("首次使用请先点击“注册”，登记纳税人信息。"), this);
    hint->setObjectName(QStringLiteral("lbl_Hint"));
    hint->setFont(art::uiFont(12));
    hint->setStyleSheet(QStringLiteral("color: #7a8ba0;"));
    hint->setGeometry(440, 372, 320, 22);

    setTabOrder(cbb_IDType, cbb_IDNum);
    setTabOrder(cbb_IDNum, edt_LoginPassword);
    setTabOrder(edt_LoginPassword, btn_Login);
    setTabOrder(btn_Login, btn_Reg);

    // FormCreate: the shortcut, then the period of the login month.
    CreateDesktopShortcut();
    // The period covers the login month: month is today as yyyyMM, the start is that month's day
    // 01, and the end is whatever MonthEnd gives for the same yyyyMM.
    const QDate today = clock().today();
    const QString month = today.toString(QStringLiteral("yyyyMM"));
    session().PeriodStart = month + QStringLiteral("01");
    session().PeriodEnd = MonthEnd(month);

    // Centred on the primary screen's available area; with no screen the position is left alone.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Tfrmlogin::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Shows the system causes, such as restoring from minimised, return here so the user's choices
    // are not reset; only shows from show() or exec() reload the lists.
    if (event->spontaneous())
        return;
    LoadTaxpayerKinds();
    LoadAccounts();
    cbb_IDType->setFocus();
}

void Tfrmlogin::LoadTaxpayerKinds()
{
    // Without the blocker, clear() and setCurrentIndex(0) would fire cbb_IDTypeChange and load
    // accounts before the kinds are in.
    QSignalBlocker quiet(cbb_IDType);
    cbb_IDType->clear();
    // The placeholder goes first so that dictionary names start at index 1, matching
    // kNaturalPersonIndex and kDealerIndex.
    QStringList names{kChoose};
    DdUtil().ListNames(QStringLiteral("nsrsf"), names);
    cbb_IDType->addItems(names);
    cbb_IDType->setCurrentIndex(0);
}

// Turns the shown kind name back into its dictionary code for the account lookups.
QString Tfrmlogin::chosenKindCode() const
{
    return DdUtil().NameToCode(QStringLiteral("nsrsf"), cbb_IDType->currentText());
}

void Tfrmlogin::cbb_IDTypeChange() { LoadAccounts(); }

// The account list stays as it was: a new account shows once the taxpayer
// kind is chosen again.
void Tfrmlogin::btn_RegClick()
{
    if (const RegistrationOpener &open = registrationOpener())
        open(this);
}

void Tfrmlogin::LoadAccounts()
{
    // For the placeholder or any other kind, the label keeps its last text and the list ends up
    // holding only the placeholder.
    const int kind = cbb_IDType->currentIndex();
    const bool known = kind == kNaturalPersonIndex || kind == kDealerIndex;
    if (known)
        lbl_IDNum->setText(kind == kNaturalPersonIndex ? QStringLiteral("身份证件号码")
                                                       : QStringLiteral("纳税人识别号"));
    cbb_IDNum->clear();
    cbb_IDNum->addItem(kChoose);
    if (known) {
        QStringList numbers;
        // On a failed load the index is set to -1 and the method returns before
        // setCurrentIndex(0), so no number is selected and CheckLogin stops at the number check.
        if (!LoadAccountNumbers(chosenKindCode(), numbers)) {
            cbb_IDNum->setCurrentIndex(-1);
            ShowInfo(kDbFailedMessage);
            return;
        }
        cbb_IDNum->addItems(numbers);
    }
    cbb_IDNum->setCurrentIndex(0);
}

void Tfrmlogin::CheckLogin()
{
    const int kind = cbb_IDType->currentIndex();
    // kind <= 0 catches both an empty list (-1) and the placeholder row.
    if (kind <= 0 || cbb_IDType->currentText() == kChoose) {
        ShowInfo(QStringLiteral("请选择纳税人身份。"), cbb_IDType);
        return;
    }
    // A negative index here follows a failed account load in LoadAccounts.
    if (cbb_IDNum->currentIndex() < 0 || cbb_IDNum->currentText() == kChoose) {
        // Only the two known kinds have a message of their own.
        if (kind == kNaturalPersonIndex)
            ShowInfo(QStringLiteral("请选择身份证件号码。"), cbb_IDNum);
        else if (kind == kDealerIndex)
            ShowInfo(QStringLiteral("请选择纳税人识别号。"), cbb_IDNum);
        else
            cbb_IDNum->setFocus();
        return;
    }
    const QString password = edt_LoginPassword->text();
    if (password.isEmpty()) {
        ShowInfo(QStringLiteral("登录密码不能为空。"), edt_LoginPassword);
        return;
    }

    const QString kindCode = chosenKindCode();
    AccountValues account;
    // The match needs number, kind code and password together; each outcome other than Matched
    // ends the attempt with the dialog still open.
    switch (FindAccount(cbb_IDNum->currentText(), kindCode, password, account)) {
    case AccountMatch::DbFailed:
        ShowInfo(kDbFailedMessage);
        return;
    case AccountMatch::WrongPassword:
        ShowInfo(QStringLiteral("登录密码错误。"), edt_LoginPassword);
        // The next try replaces the wrong password instead of adding to it.
        edt_LoginPassword->selectAll();
        return;
    case AccountMatch::Matched:
        break;
    }
    DefaultHall hall;
    // The hall is loaded before anything is written, so a database failure leaves the session
    // unchanged.
    if (!LoadDefaultHall(hall)) {
        ShowInfo(kDbFailedMessage);
        return;
    }
    // The stored password is re-hashed with the plain text that has just been verified; the login
    // goes on whatever the upgrade returns.
    if (PasswordNeedsRehash(account.DLMM))
        UpgradeStoredPassword(account, kindCode, password);
    CopyAccountToSession(account);
    CopyHallToSession(hall);
    // Accepted is the result RunLogin reports as a successful login.
    accept();
}

void Tfrmlogin::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    p.setPen(QColor(214, 226, 242));
    // Divider along the right edge of the 400-pixel side picture, from the bottom of the 96-pixel
    // header down.
    p.drawLine(400, 96, 400, height());
    p.setPen(art::brandDark());
    // The rectangle is shrunk by one pixel so its right and bottom lines fall inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool RunLogin()
{
    // A fresh dialog on each call, so its constructor resets the session period every time.
    Tfrmlogin login;
    return login.exec() == QDialog::Accepted;
}

} // namespace vpt
