/*
 * Asks for the buyer number, the VIN and a date range before a download, and hands them back
 * through four getters once the dialog is accepted. The dialog has no system frame and is laid out
 * at fixed pixel positions. It fills its defaults once, on first show. The Confirm button, Enter
 * in either text box and Enter on a non-button all reach btn_ConfirmClick, which accepts only a
 * range that CheckDownloadRange passes; Cancel and the close glyph reject.
 */
#include "query/payment/TfrmJkrq.h"

#include "app/kit/SkinArt.h"
#include "app/kit/TImageButton.h"
#include "app/session/SessionContext.h"
#include "query/payment/PaymentRules.h"
#include "store/services/Clock.h"
#include "store/services/DialogService.h"
#include "store/widgets/KeyFilters.h"

#include <QDateEdit>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

namespace vpt {
namespace {

// Fixed layout in pixels: labels span 16 to 126 and boxes 134 to 344, which leaves 36 of the 380
// pixels on the right.
constexpr int kWidth = 380;
constexpr int kHeight = 250;
constexpr int kTitleHeight = 30;
constexpr int kLabelLeft = 16;
constexpr int kLabelWidth = 110;
constexpr int kFieldLeft = 134;
constexpr int kFieldWidth = 210;
constexpr int kRowHeight = 28;

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// A caption on the left of its box; the box is named by the caption for
// screen readers (without the leading spaces some captions carry).
void Caption(QWidget *parent, const QString &name, const QString &text, QWidget *box, int top)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(kLabelLeft, top, kLabelWidth, kRowHeight);
    label->setBuddy(box);
    box->setAccessibleName(text.trimmed());
    box->setGeometry(kFieldLeft, top, kFieldWidth, kRowHeight);
}

QDateEdit *DateBox(QWidget *parent, const QString &name)
{
    auto *box = new QDateEdit(parent);
    box->setObjectName(name);
    box->setDisplayFormat(kDateFormat);
    box->setCalendarPopup(true);
    return box;
}

} // namespace

// FramelessWindowHint removes the system frame, so the dialog draws its own title strip, caption
// and close glyph below.
TfrmJkrq::TfrmJkrq(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("TfrmJkrq"));
    setWindowTitle(QStringLiteral("缴款日期"));
    setFixedSize(kWidth, kHeight);
    setFont(art::uiFont(13));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, art::dialogBackground());
    setPalette(pal);
    setAutoFillBackground(true);

    img_Top = new QLabel(this);
    img_Top->setObjectName(QStringLiteral("img_Top"));
    img_Top->setGeometry(0, 0, kWidth, kTitleHeight);
    img_Top->setPixmap(art::titleStrip(kWidth, kTitleHeight));
    // Both the strip and the caption are attached to the dragger, because the caption covers x 12
    // to 332 of the 380-pixel-wide strip.
    WindowDragger::attach(img_Top);
    lblbt = new QLabel(QStringLiteral("请选择查询条件"), this);
    lblbt->setObjectName(QStringLiteral("lblbt"));
    lblbt->setFont(art::uiFont(13, true));
    lblbt->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    lblbt->setGeometry(12, 0, kWidth - 60, kTitleHeight);
    WindowDragger::attach(lblbt);
    img_lose = new TCloseGlyph(this);
    img_lose->setObjectName(QStringLiteral("img_lose"));
    img_lose->setAccessibleName(QStringLiteral("关闭"));
    img_lose->setGeometry(kWidth - 30, 4, 22, 22);
    connect(img_lose, &QAbstractButton::clicked, this, &TfrmJkrq::img_loseClick);

    edt_Nsrsbh = new QLineEdit(this);
    edt_Nsrsbh->setObjectName(QStringLiteral("edt_Nsrsbh"));
    edt_Nsrsbh->setMaxLength(20);
    // Both text boxes use the same filter kind and pass btn_ConfirmClick as its callback, so they
    // confirm the same way the Confirm button does.
    InstallKeyFilter(edt_Nsrsbh, KeyFilterKind::TaxpayerNumber, [this] { btn_ConfirmClick(); });
    Caption(this, QStringLiteral("lbl_Nsrsbh"), QStringLiteral("纳税人识别号"), edt_Nsrsbh, 48);

    edt_Cjh = new QLineEdit(this);
    edt_Cjh->setObjectName(QStringLiteral("edt_Cjh"));
    edt_Cjh->setMaxLength(17);
    InstallKeyFilter(edt_Cjh, KeyFilterKind::TaxpayerNumber, [this] { btn_ConfirmClick(); });
    Caption(this, QStringLiteral("lbl_Cjh"), QStringLiteral("车架号"), edt_Cjh, 86);

    Time_JkrqQ = DateBox(this, QStringLiteral("Time_JkrqQ"));
    Caption(this, QStringLiteral("lbl_JkrqQ"), QStringLiteral("   申报日期起"), Time_JkrqQ, 124);
    Time_JkrqZ = DateBox(this, QStringLiteral("Time_JkrqZ"));
    Caption(this, QStringLiteral("lbl_JkrqZ"), QStringLiteral("   申报日期止"), Time_JkrqZ, 162);

    btn_Confirm = new TImageButton(QStringLiteral("确  定"), art::ButtonTone::Primary, this);
    btn_Confirm->setObjectName(QStringLiteral("btn_Confirm"));
    // The two buttons are centred as a pair: 380 / 2 - 100 = 90 and 380 / 2 + 10 = 200, so the
    // 90-pixel-wide buttons span 90 to 180 and 200 to 290, with a 20-pixel gap around the middle
    // at 190.
    btn_Confirm->setGeometry(kWidth / 2 - 100, 206, 90, 28);
    connect(btn_Confirm, &QAbstractButton::clicked, this, &TfrmJkrq::btn_ConfirmClick);
    btn_Cancel = new TImageButton(QStringLiteral("取  消"), art::ButtonTone::Secondary, this);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));
    btn_Cancel->setGeometry(kWidth / 2 + 10, 206, 90, 28);
    connect(btn_Cancel, &QAbstractButton::clicked, this, &TfrmJkrq::btn_CancelClick);

    setTabOrder(edt_Nsrsbh, edt_Cjh);
    setTabOrder(edt_Cjh, Time_JkrqQ);
    setTabOrder(Time_JkrqQ, Time_JkrqZ);
    setTabOrder(Time_JkrqZ, btn_Confirm);
    setTabOrder(btn_Confirm, btn_Cancel);

    // Example: an available area of 1920 by 1040 at the origin has its centre at (959, 519), and
    // this 380 by 250 rect has its centre at (189, 124), so the dialog moves to (770, 395).
    // Without a primary screen the dialog is not moved.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString TfrmJkrq::Nsrsbh() const { return edt_Nsrsbh->text(); }
QString TfrmJkrq::Cjh() const { return edt_Cjh->text(); }
QString TfrmJkrq::JkrqQ() const { return Time_JkrqQ->date().toString(kDateFormat); }
QString TfrmJkrq::JkrqZ() const { return Time_JkrqZ->date().toString(kDateFormat); }

void TfrmJkrq::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs on the first show only, so showing the same dialog object again keeps what the
    // user typed.
    if (shown_)
        return;
    shown_ = true;
    FormShow();
}

void TfrmJkrq::FormShow()
{
    const SessionContext &s = session();
    // A natural person downloads their own tax; a dealer names the buyer.
    edt_Nsrsbh->setText(s.NSRSF == QLatin1String("1") ? s.NSRSBH : QString());
    edt_Cjh->clear();
    const QDate today = clock().today();
    // The range defaults to seven days before today through today.
    Time_JkrqQ->setDate(today.addDays(-7));
    Time_JkrqZ->setDate(today);
    edt_Nsrsbh->setFocus();
}

void TfrmJkrq::btn_ConfirmClick()
{
    // The two dates are checked against today from the clock service; the dialog accepts only when
    // no field is named.
    const DateRangeProblem problem = CheckDownloadRange(Time_JkrqQ->date(), Time_JkrqZ->date(), clock().today());
    if (problem.field == DateRangeProblem::Field::None) {
        accept();
        return;
    }
    // A problem with the end date points the message at the end box; a problem with any other
    // field points it at the start box.
    ShowInfo(problem.message, problem.field == DateRangeProblem::Field::End ? Time_JkrqZ : Time_JkrqQ);
}

void TfrmJkrq::btn_CancelClick() { reject(); }

void TfrmJkrq::img_loseClick() { reject(); }

void TfrmJkrq::keyPressEvent(QKeyEvent *event)
{
    // Enter presses the button that has the focus and confirms from any box
    // (the skinned buttons are no default buttons).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto *button = qobject_cast<QAbstractButton *>(focusWidget()))
            button->click();
        else
            btn_ConfirmClick();
        return;
    }
    // Every other key, Escape included, gets QDialog's own handling, and QDialog rejects on
    // Escape.
    QDialog::keyPressEvent(event);
}

} // namespace vpt
