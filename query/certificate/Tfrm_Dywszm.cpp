/*
 * Lets a clerk look up, by a 17-character vehicle frame number, whether purchase tax is paid, and
 * then do one of three things: save and print a certificate under an offered number, reprint an
 * issued certificate, or void it. Each server exchange builds a Step, runs it through
 * RunServiceStep and reads the answer file with a reader from the certificate messages.
 * ShowCertificate turns a query answer into record_, chosenNumber_, issued_ and the button states.
 * queried_ gates printing and voiding: only a paid query answer sets it, and any edit of the frame
 * number or any new query clears it. A successful save or void is followed by Requery, so the
 * window follows the server's new state.
 */
#include "query/certificate/Tfrm_Dywszm.h"

#include "app/kit/SkinArt.h"
#include "app/kit/TImageButton.h"
#include "app/session/SessionServiceStep.h"
#include "print/forms/ReportFill.h"
#include "print/forms/TaxCertificate.h"
#include "print/services/PrintService.h"
#include "store/dict/DdUtil.h"
#include "store/services/Clock.h"
#include "store/services/DialogService.h"
#include "store/widgets/KeyFilters.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <optional>

namespace vpt {
namespace {

// Placeholder kept at index 0 of every dictionary list; an index above 0 is what QueryCertificate
// treats as a real choice.
const QString kChoose = QStringLiteral("请选择");
// Shown by Print and Void while queried_ is false.
const QString kNotQueried = QStringLiteral("请先查询该车架号是否已经完税。");

// Answer fields are read-only, and the constructor's stylesheet colours boxes by that property.
QLineEdit *ReadOnlyBox(const QString &name, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setMinimumWidth(200);
    return box;
}

// Date boxes only show answers: they are read-only, have no spin arrows, and use the same
// yyyy-MM-dd format that SetDateWhenGiven parses.
QDateEdit *DateBox(const QString &name, QWidget *parent)
{
    auto *box = new QDateEdit(parent);
    box->setObjectName(name);
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setReadOnly(true);
    box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    return box;
}

// "caption" beside its box; the box is named by the caption for assistive tools.
QLabel *Caption(const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // The label is named after the part of the box's name following its first underscore: edt_Cjh
    // gives lbl_Cjh, Time_Ffrq gives lbl_Ffrq.
    label->setObjectName(QStringLiteral("lbl_") + buddy->objectName().section(QLatin1Char('_'), 1));
    label->setBuddy(buddy);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    buddy->setAccessibleName(text);
    return label;
}

TImageButton *Button(const QString &name, const QString &text, art::ButtonTone tone, QWidget *parent)
{
    auto *button = new TImageButton(text, tone, parent);
    button->setObjectName(name);
    // Captions are spaced out for width, so the accessible name drops the spaces: "查  询" is read
    // as "查询".
    button->setAccessibleName(QString(text).remove(QLatin1Char(' ')));
    button->setMinimumSize(QSize(96, 28));
    return button;
}

void FillList(QComboBox *box, const QString &list)
{
    // The placeholder comes first, then the dictionary's names; while index 0 stays selected,
    // QueryCertificate sends an empty code for this list.
    QStringList names{kChoose};
    DdUtil().ListNames(list, names);
    box->clear();
    box->addItems(names);
    box->setCurrentIndex(0);
}

void SetDateWhenGiven(QDateEdit *box, const QString &text)
{
    // An empty or unparsable date leaves the box as it was, which is today from FormShow or the
    // previous answer's date.
    if (text.isEmpty())
        return;
    // Only the first ten characters are parsed, so a value carrying a time after the date still
    // reads as that date.
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (date.isValid())
        box->setDate(date);
}

} // namespace

Tfrm_Dywszm::Tfrm_Dywszm(QWidget *parent) : TForm_MDIChild(parent)
{
    setObjectName(QStringLiteral("Tfrm_Dywszm"));
    setWindowTitle(caption());
    setFont(art::uiFont(13));
    // What the server answered is shown, not edited.
    setStyleSheet(QStringLiteral("QLineEdit[readOnly=\"true\"], QPlainTextEdit[readOnly=\"true\"], QDateEdit[readOnly=\"true\"]"
                                 " { background: #f3f6fa; color: #1b2b40; }"));

    edt_Cjh = new QLineEdit(this);
    edt_Cjh->setObjectName(QStringLiteral("edt_Cjh"));
    // Seventeen is the length btn_QueryClick insists on, so the box cannot take more.
    edt_Cjh->setMaxLength(17);
    edt_Cjh->setFixedWidth(240);
    lbl_Cjh = Caption(QStringLiteral("车架号"), edt_Cjh, this);
    // The filter's callback runs the query straight from the box.
    InstallKeyFilter(edt_Cjh, KeyFilterKind::TaxpayerNumber, [this] { btn_QueryClick(); });
    // Any edit of the frame number drops queried_, so Print and Void demand a fresh query for the
    // new number.
    connect(edt_Cjh, &QLineEdit::textChanged, this, &Tfrm_Dywszm::edt_CjhChange);
    btn_Query = Button(QStringLiteral("btn_Query"), QStringLiteral("查  询"), art::ButtonTone::Primary, this);
    connect(btn_Query, &QAbstractButton::clicked, this, &Tfrm_Dywszm::btn_QueryClick);

    edt_Clsbdh = ReadOnlyBox(QStringLiteral("edt_Clsbdh"), this);
    edt_Wszmhm = ReadOnlyBox(QStringLiteral("edt_Wszmhm"), this);
    cbb_Wszmhm = new QComboBox(this);
    cbb_Wszmhm->setObjectName(QStringLiteral("cbb_Wszmhm"));
    cbb_Wszmhm->setAccessibleName(QStringLiteral("可选完税证明号码"));
    cbb_Wszmhm->setMinimumWidth(200);
    // Picking an offered number copies it into chosenNumber_ and the number box; ShowCertificate
    // blocks this signal while it refills the list.
    connect(cbb_Wszmhm, &QComboBox::currentIndexChanged, this, &Tfrm_Dywszm::cbb_WszmhmChange);
    edt_Nsrmc = ReadOnlyBox(QStringLiteral("edt_Nsrmc"), this);
    edt_Zsjg = ReadOnlyBox(QStringLiteral("edt_Zsjg"), this);
    edt_Cp = ReadOnlyBox(QStringLiteral("edt_Cp"), this);
    edt_Fdjhm = ReadOnlyBox(QStringLiteral("edt_Fdjhm"), this);
    edt_Xh = ReadOnlyBox(QStringLiteral("edt_Xh"), this);
    edt_Jbr = ReadOnlyBox(QStringLiteral("edt_Jbr"), this);
    edt_Cpxh = ReadOnlyBox(QStringLiteral("edt_Cpxh"), this);
    Time_Ffrq = DateBox(QStringLiteral("Time_Ffrq"), this);
    mmo_Bz = new QPlainTextEdit(this);
    mmo_Bz->setObjectName(QStringLiteral("mmo_Bz"));
    mmo_Bz->setReadOnly(true);
    mmo_Bz->setFixedHeight(64);

    btn_Print = Button(QStringLiteral("btn_Print"), QStringLiteral("打    印"), art::ButtonTone::Primary, this);
    btn_Zf = Button(QStringLiteral("btn_Zf"), QStringLiteral("作    废"), art::ButtonTone::Secondary, this);
    connect(btn_Print, &QAbstractButton::clicked, this, &Tfrm_Dywszm::btn_PrintClick);
    connect(btn_Zf, &QAbstractButton::clicked, this, &Tfrm_Dywszm::btn_ZfClick);

    // The ticket search is not offered; its empty values still go with the query.
    cbb_Pzzl = new QComboBox(this);
    cbb_Pzzl->setObjectName(QStringLiteral("cbb_Pzzl"));
    cbb_Pzzg = new QComboBox(this);
    cbb_Pzzg->setObjectName(QStringLiteral("cbb_Pzzg"));
    edt_Pzhm = new QLineEdit(this);
    edt_Pzhm->setObjectName(QStringLiteral("edt_Pzhm"));
    InstallKeyFilter(edt_Pzhm, KeyFilterKind::Digits);
    Time_Zstfrq = DateBox(QStringLiteral("Time_Zstfrq"), this);
    Time_Mstfrq = DateBox(QStringLiteral("Time_Mstfrq"), this);
    rb_Zs = new QRadioButton(QStringLiteral("征税"), this);
    rb_Zs->setObjectName(QStringLiteral("rb_Zs"));
    rb_Ms = new QRadioButton(QStringLiteral("免税"), this);
    rb_Ms->setObjectName(QStringLiteral("rb_Ms"));
    // Hidden but kept: FormShow still fills and resets them, so each query reads their default
    // state.
    for (QWidget *hidden : {static_cast<QWidget *>(cbb_Pzzl), static_cast<QWidget *>(cbb_Pzzg),
                            static_cast<QWidget *>(edt_Pzhm), static_cast<QWidget *>(Time_Zstfrq),
                            static_cast<QWidget *>(Time_Mstfrq), static_cast<QWidget *>(rb_Zs),
                            static_cast<QWidget *>(rb_Ms)})
        hidden->setVisible(false);

    auto *search = new QHBoxLayout;
    search->setSpacing(10);
    search->addWidget(lbl_Cjh);
    search->addWidget(edt_Cjh);
    search->addWidget(btn_Query);
    search->addStretch();

    auto *details = new QGroupBox(QStringLiteral("完税证明信息"), this);
    details->setObjectName(QStringLiteral("grp_Wszm"));
    auto *grid = new QGridLayout(details);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    auto *numbers = new QHBoxLayout;
    numbers->setSpacing(6);
    numbers->addWidget(edt_Wszmhm, 1);
    numbers->addWidget(cbb_Wszmhm, 1);
    const struct {
        const char16_t *text;
        QWidget *box;
    } left[] = {{u"车辆识别代号", edt_Clsbdh}, {u"纳税人名称", edt_Nsrmc}, {u"厂牌", edt_Cp},
                {u"型号", edt_Xh}, {u"厂牌型号", edt_Cpxh}},
      right[] = {{u"征收机关", edt_Zsjg}, {u"发动机号码", edt_Fdjhm}, {u"经办人", edt_Jbr}, {u"发放日期", Time_Ffrq}};
    // Left-hand pairs take rows 0 to 4 in grid columns 0 and 1. The right-hand pairs start at row
    // 1 because row 0 of columns 2 and 3 holds the certificate number with its list of offered
    // numbers.
    int row = 0;
    for (const auto &item : left)
        grid->addWidget(Caption(QString::fromUtf16(item.text), item.box, details), row, 0), grid->addWidget(item.box, row++, 1);
    grid->addWidget(Caption(QStringLiteral("完税证明号码"), edt_Wszmhm, details), 0, 2);
    grid->addLayout(numbers, 0, 3);
    row = 1;
    for (const auto &item : right)
        grid->addWidget(Caption(QString::fromUtf16(item.text), item.box, details), row, 2), grid->addWidget(item.box, row++, 3);
    // Remarks sit below both columns, with the box spanning grid columns 1 to 3.
    grid->addWidget(Caption(QStringLiteral("备注"), mmo_Bz, details), 5, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(mmo_Bz, 5, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(12);
    actions->addStretch();
    actions->addWidget(btn_Print);
    actions->addWidget(btn_Zf);
    actions->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(14);
    layout->addLayout(search);
    layout->addWidget(details);
    layout->addLayout(actions);
    layout->addStretch();

    // Tab moves from the frame number to Query, the number list, Print and Void, skipping the
    // read-only boxes.
    setTabOrder(edt_Cjh, btn_Query);
    setTabOrder(btn_Query, cbb_Wszmhm);
    setTabOrder(cbb_Wszmhm, btn_Print);
    setTabOrder(btn_Print, btn_Zf);
}

void Tfrm_Dywszm::showEvent(QShowEvent *event)
{
    TForm_MDIChild::showEvent(event);
    // Spontaneous shows, such as restoring a minimised window, and every show after the first are
    // skipped. FormShow therefore resets the screen once, and later shows keep what was queried.
    if (event->spontaneous() || shown_)
        return;
    shown_ = true;
    FormShow();
}

void Tfrm_Dywszm::FormShow()
{
    FillList(cbb_Pzzl, QStringLiteral("pzzl"));
    FillList(cbb_Pzzg, QStringLiteral("pzzg"));
    for (QLineEdit *box : {edt_Pzhm, edt_Wszmhm, edt_Nsrmc, edt_Cpxh, edt_Fdjhm, edt_Cp, edt_Xh, edt_Jbr, edt_Zsjg})
        box->clear();
    mmo_Bz->clear();
    // An auto-exclusive radio button cannot be unchecked while it is the checked one, so
    // exclusivity is switched off around setChecked(false).
    for (QRadioButton *radio : {rb_Zs, rb_Ms}) {
        radio->setAutoExclusive(false);
        radio->setChecked(false);
        radio->setAutoExclusive(true);
    }
    // Dates start at today from the clock service; an answer replaces them only where it gives a
    // valid date.
    const QDate today = clock().today();
    for (QDateEdit *box : {Time_Ffrq, Time_Zstfrq, Time_Mstfrq})
        box->setDate(today);
    edt_Cjh->setFocus();
}

void Tfrm_Dywszm::edt_CjhChange() { queried_ = false; }

void Tfrm_Dywszm::btn_QueryClick()
{
    // Cleared before the length check, so a rejected or failed query also blocks printing and
    // voiding until a paid answer arrives.
    queried_ = false;
    if (edt_Cjh->text().size() != 17) {
        ShowInfo(QStringLiteral("车架号必须为17位。"), edt_Cjh);
        return;
    }
    switch (QueryCertificate()) {
    case QueryResult::Paid:
        queried_ = true;
        ShowInfo(QStringLiteral("查询成功。"));
        break;
    case QueryResult::NotPaid:
        ShowInfo(QStringLiteral("该车架号未完税，请确认!"));
        break;
    case QueryResult::CallFailed:
        // No further message when no answer was read.
        break;
    }
}

Tfrm_Dywszm::QueryResult Tfrm_Dywszm::QueryCertificate()
{
    queried_ = false;
    // A hidden list still at its placeholder sends an empty code; otherwise the chosen name is
    // turned back into its dictionary code.
    const auto code = [](QComboBox *box, const char *list) {
        return box->currentIndex() > 0 ? DdUtil().NameToCode(QLatin1String(list), box->currentText()) : QString();
    };
    ServiceStep step = Step(QStringLiteral("CG33"), QStringLiteral("完税信息查询中，请稍候"),
                            BuildCg33Request(edt_Cjh->text(), code(cbb_Pzzl, "pzzl"), code(cbb_Pzzg, "pzzg"), edt_Pzhm->text()));
    // The one request that goes out in the local code page.
    step.encoding = RequestEncoding::Gbk;
    // Tells a call that never reached the reader apart from an answer that says the tax is not
    // paid.
    bool answered = false;
    const bool paid = RunServiceStep(step, [&](const QString &file) {
        answered = true;
        const CertificateAnswer answer = ReadCertificate(file);
        ShowCertificate(answer);
        return answer.paid;
    });
    // Paid when RunServiceStep reports success; otherwise NotPaid if the reader ran, else
    // CallFailed.
    if (paid)
        return QueryResult::Paid;
    return answered ? QueryResult::NotPaid : QueryResult::CallFailed;
}

void Tfrm_Dywszm::ShowCertificate(const CertificateAnswer &answer)
{
    // The answer's record and number are kept for the later save, print and void requests.
    record_ = answer.record;
    chosenNumber_ = answer.chosenNumber;
    edt_Clsbdh->setText(record_.clsbdh);
    edt_Nsrmc->setText(record_.nsrmc);
    (record_.zmsbz == QLatin1String("1") ? rb_Zs : rb_Ms)->setChecked(true);
    edt_Fdjhm->setText(record_.fdjhm);
    edt_Cp->setText(record_.clcp);
    edt_Xh->setText(record_.clxh);
    edt_Cpxh->setText(record_.clcpxh);
    edt_Jbr->setText(record_.bsrxm);
    SetDateWhenGiven(Time_Ffrq, record_.ffrq);
    SetDateWhenGiven(Time_Zstfrq, record_.zstfrq);
    SetDateWhenGiven(Time_Mstfrq, record_.mstfrq);
    edt_Zsjg->setText(record_.zsjgmc);
    edt_Wszmhm->setText(answer.shownNumber);

    // An issued certificate can be voided, and printed again as issued.
    issued_ = answer.paid && !answer.printMode;
    // Three cases follow. Paid in print mode enables Print only, with numbers on offer. Paid and
    // issued enables Print for a reprint, plus Void. Unpaid enables only Void, which btn_ZfClick
    // still refuses because queried_ stays false.
    btn_Zf->setEnabled(!answer.printMode);
    btn_Print->setEnabled(answer.printMode || issued_);
    // Keeps cbb_WszmhmChange from firing while the list is rebuilt, so clearing and refilling do
    // not overwrite chosenNumber_ or the shown number.
    const QSignalBlocker quiet(cbb_Wszmhm);
    cbb_Wszmhm->clear();
    if (answer.printMode) {
        cbb_Wszmhm->addItems(answer.offered);
        // Nothing is preselected; until the user picks, chosenNumber_ keeps the answer's wspzhm.
        cbb_Wszmhm->setCurrentIndex(-1);
    }
}

void Tfrm_Dywszm::cbb_WszmhmChange(int index)
{
    // Index -1 comes from clearing or from the empty preselection and changes nothing.
    if (index < 0)
        return;
    chosenNumber_ = cbb_Wszmhm->itemText(index);
    edt_Wszmhm->setText(chosenNumber_);
}

void Tfrm_Dywszm::btn_PrintClick()
{
    if (!queried_) {
        ShowInfo(kNotQueried);
        return;
    }
    // An issued certificate is only printed again, without another save.
    if (issued_) {
        if (AskConfirm(QStringLiteral("该车辆已开具完税证明，是否重新打印？")))
            PrintRecord();
        return;
    }
    // In print mode a number must be shown, either from the answer or picked from the list.
    if (edt_Wszmhm->text().isEmpty()) {
        ShowInfo(QStringLiteral("请先在下拉框选择完税证明号码。"), cbb_Wszmhm);
        return;
    }
    // A certificate saved without paper can only be voided: find out first
    // whether it can be printed at all.
    if (!printing().hasPrinter()) {
        ShowInfo(QString::fromUtf8(kNoPrinterText));
        return;
    }
    // A failed save has already shown its message through RunTold, and nothing is printed.
    if (!SaveCertificate())
        return;
    // Printed before the requery so that record_ still holds the image name from the save; the
    // requery then replaces record_ and the mode.
    PrintRecord();
    Requery();
}

void Tfrm_Dywszm::PrintRecord()
{
    const CertificatePrintResult printed = PrintTaxCertificate(record_);
    switch (printed.status) {
    case CertificatePrint::Printed:
    case CertificatePrint::NoPrinter:   // already told
        return;
    // The certificate stays saved; the message sends the user to query again and press Print,
    // which reprints once the answer shows it issued.
    case CertificatePrint::ImageFailed:
    case CertificatePrint::PrintFailed:
        ShowInfo(QStringLiteral("完税证明没有打印出来：%1。请检查打印机后重新查询，再点“打印”补打。").arg(printed.error));
        return;
    }
}

ServiceStep Tfrm_Dywszm::Step(const QString &code, const QString &waitText, const QString &request) const
{
    // Every step of this window is hall-bound and carries the full-process flag; only the code,
    // the waiting text and the request differ.
    ServiceStep step = SessionServiceStep(code, CallKind::HallBound, waitText, FullProcessFlag());
    step.requestText = request;
    return step;
}

bool Tfrm_Dywszm::RunTold(const ServiceStep &step, const std::function<ServiceOutcome(const QString &)> &read)
{
    // Stays empty when the call never reached the reader, and then no outcome message is shown.
    std::optional<ServiceOutcome> outcome;
    const bool ok = RunServiceStep(step, [&](const QString &file) {
        outcome = read(file);
        return outcome->ok;
    });
    if (outcome)
        ShowInfo(outcome->message);
    // The result is RunServiceStep's, with the reader's ok handed to it as the callback's return.
    return ok;
}

bool Tfrm_Dywszm::SaveCertificate()
{
    // Sends CG34 with record_ and chosenNumber_, so the certificate is saved under the number
    // picked or shown.
    return RunTold(Step(QStringLiteral("CG34"), QStringLiteral("完税证明保存中，请稍候"), BuildCg34Request(record_, chosenNumber_)),
                   [this](const QString &file) {
                       const CertificateSave save = ReadCertificateSave(file);
                       // The saved certificate's image is the one printed.
                       if (save.ok)
                           record_.ewtmc = save.ewtmc;
                       return ServiceOutcome{save.ok, save.message};
                   });
}

void Tfrm_Dywszm::btn_ZfClick()
{
    if (!queried_) {
        ShowInfo(kNotQueried);
        return;
    }
    // Confirmed first because a voided number can't be used again.
    if (!AskConfirm(QStringLiteral("作废后该完税证明号码不能再使用，确认要作废该完税证明？")))
        return;
    // Only a successful void requeries; after a failure the window stays as it was.
    if (VoidCertificate())
        Requery();
}

bool Tfrm_Dywszm::VoidCertificate()
{
    // Sends CG35 for record_ under chosenNumber_; the reader returns its own message, which
    // RunTold shows.
    return RunTold(Step(QStringLiteral("CG35"), QStringLiteral("完税证明作废中，请稍候"), BuildCg35Request(record_, chosenNumber_)),
                   &ReadCertificateVoid);
}

void Tfrm_Dywszm::Requery()
{
    // queried_ follows the new answer: anything but a paid answer leaves Print and Void refusing
    // until the user queries again.
    queried_ = QueryCertificate() == QueryResult::Paid;
}

} // namespace vpt
