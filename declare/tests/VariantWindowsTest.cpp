// The exempt, refund and 2D-code declaration windows through their controls,
// against a sandbox the test starts and the real task component: an exempt
// vehicle with its record, one without (recorded from the window) and one
// whose record is pending, a vehicle the server gives no origin; a refund of
// a filed and paid vehicle; a 2D-code form saved and printed without any
// server step, and one typed in by hand and opened again.
#include "declare/record/DeclarationStore.h"
#include "declare/tests/DeclarationWindowTest.h"
#include "declare/window/Tfrm_Cgssb_Ewmsb.h"
#include "declare/window/Tfrm_Cgssb_Mssb.h"
#include "declare/window/Tfrm_Cgssb_Tssb.h"
#include "declare/window/Tfrm_Cgssb_Zcsb.h"
#include "query/messages/PaymentMessages.h"
#include "app/session/SessionServiceStep.h"
#include "print/tests/PdfText.h"
#include "store/util/Ini.h"

#include <QDialog>
#include <QImage>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStringDecoder>
#include <QTextBrowser>

#include <ZXing/ReadBarcode.h>

namespace vpt::test {
namespace {

// Both constants are built once from the shared constants, so every test compares messages and
// stored rows against the same QString values.
const QString kFiled = QString::fromUtf16(kFiledText);
const QString kRecordedVin = QString::fromLatin1(seed::kExemptionRecorded);

// This fixture adds the steps several tests share to DeclarationWindowTest: verifying and looking
// up, filing and paying, and printing to a PDF.
class VariantWindow : public DeclarationWindowTest {
protected:
    // A buyer verified by the button, the vehicle looked up by the button.
    void VerifiedAndLookedUp(QWidget *w, const QString &vin)
    {
        // The buyer is verified before the code is typed, so the lookup that follows is made for
        // the verified person.
        VerifyPerson(w, kPerson, kPersonName);
        Type(w, "edt_Clsbdm", vin);
        // Drops the verification message, so the caller's next Said() holds only what the lookup
        // said.
        Said();
        Click(w, "btn_Tjsh");
    }
    // The exempt and refund windows ask for the postcode the server may not know.
    void Postcode(QWidget *w)
    {
        // The postcode box holds at most 6 characters. A full-length code the server filled in is
        // kept, and anything shorter is replaced by a six-digit one.
        if (Text(w, "edt_Postcode").size() != 6)
            Type(w, "edt_Postcode", QStringLiteral("100020"));
    }

    // The vehicle filed as a new car in the new-car window, then its tax
    // paid by bank deduction as the payment window pays it.
    void FiledAndPaid(const QString &vin)
    {
        // The vehicle goes through the whole new-car sequence: verify and look up, enter the
        // invoice, calculate, save, file.
        auto *car = OpenFromMenu<Tfrm_Cgssb_Zcsb>("N_Zcsb");
        VerifiedAndLookedUp(car, vin);
        EnterInvoice(car, QStringLiteral("00012345"), QStringLiteral("100000.00"), QDate(2026, 3, 10));
        Click(car, "btn_Js");
        Click(car, "btn_Save");
        Click(car, "btn_Sb");
        // The messages said so far are joined into the failure text, so a refused filing shows its
        // reason in the output.
        ASSERT_TRUE(car->filed()) << Said().join(QLatin1Char('|')).toStdString();
        // The new-car window is closed through its MDI sub-window before the payment steps, which
        // run outside any window.
        qobject_cast<QMdiSubWindow *>(car->parentWidget())->close();

        QList<TWjsxx> due;
        // CG32 reads the vehicle's unpaid tax records. The callback counts the step as done only
        // when at least one record came back, so an empty answer fails the step.
        ServiceStep records = SessionServiceStep(QStringLiteral("CG32"), CallKind::HallBound, QString());
        records.requestText = BuildTaxRecordsRequest(TaxState::Unpaid, {}, vin, {}, {});
        RunServiceStep(records, [&](const QString &file) {
            due = ReadTaxRecords(file, TaxState::Unpaid, kDealer).value_or(QList<TWjsxx>());
            return !due.isEmpty();
        });
        // Exactly one unpaid record is expected: the single filing above.
        ASSERT_EQ(due.size(), 1);
        // CG36 pays that record by bank deduction, and its reader's ok flag decides whether the
        // step succeeded.
        ServiceStep deduction = SessionServiceStep(QStringLiteral("CG36"), CallKind::HallBound, QString());
        deduction.requestText = BuildCg36Request(due[0]);
        ASSERT_TRUE(RunServiceStep(deduction, [](const QString &file) { return ReadDeduction(file).ok; }))
            << Said().join(QLatin1Char('|')).toStdString();
        // Clears the payment's messages so the calling test starts with none.
        Said();
    }

    // Prints the form from the window's print button into a PDF.
    QString PrintedPdf(QWidget *w)
    {
        // The handler is registered before the click because the print dialog is modal. It clicks
        // the dialog's btn1, then accepts it, and the report goes to the test printer.
        WhenModalShown([](QWidget *dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btn1")), Qt::LeftButton);
            static_cast<QDialog *>(dialog)->accept();
        });
        Click(w, "btn_Print");
        // value(0) yields an empty QString when nothing was printed, so a missing PDF shows up as
        // an empty path rather than an out-of-range access.
        return printer_->printed().value(0);
    }
};

// --- Exempt -----------------------------------------------------------------------

TEST_F(VariantWindow, ExemptVehicleWithItsRecordIsFiledWithoutASaveAndARefusalLaterCannotUnfileIt)
{
    LogInAsDealer();
    auto *w = OpenFromMenu<Tfrm_Cgssb_Mssb>("N_Mssb");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("车辆购置税免税申报"));
    // The initial state is checked before any input: the record button is hidden, the postcode
    // shown, the price with tax and the instructions hidden, and the calculation method preset to
    // exemption.
    EXPECT_FALSE(Control<QPushButton>(w, "btn_Jmba")->isVisibleTo(w));
    EXPECT_TRUE(Control<QLineEdit>(w, "edt_Postcode")->isVisibleTo(w));
    EXPECT_FALSE(Control<QLineEdit>(w, "edt_hsjg")->isVisibleTo(w));
    EXPECT_FALSE(Control<QTextBrowser>(w, "web_Tbsm")->isVisibleTo(w));
    EXPECT_EQ(Control<QComboBox>(w, "cbb_Jsfs")->currentText(), QStringLiteral("免（减）税计税"));
    // 打印 is never disabled; before the filing it says why it cannot print.
    Click(w, "btn_Print");
    EXPECT_EQ(Said(), QStringList{QStringLiteral("申报成功才能打印申报表！")});

    // The recorded vehicle verifies with the single message 审核成功。, and the window reports the
    // exemption as recorded.
    VerifiedAndLookedUp(w, kRecordedVin);
    EXPECT_EQ(Said(), QStringList{QStringLiteral("审核成功。")});
    EXPECT_TRUE(w->exemptionRecorded());
    Postcode(w);
    Choose(w, "cbb_Mjtj", QStringLiteral("城市公交企业购置的公共汽电车辆"));
    EnterInvoice(w, QStringLiteral("00054321"), QStringLiteral("1500000.00"), QDate(2026, 3, 10));
    Click(w, "btn_Js");
    EXPECT_EQ(Said(), QStringList{QStringLiteral("【计税】成功，请进行【申报】操作。")});
    // With a full exemption the exempt amount equals the tax due, and the total to pay is 0.00.
    EXPECT_EQ(Text(w, "edt_Mjse"), Text(w, "edt_Ynse"));
    EXPECT_EQ(Text(w, "edt_Yjjhj"), QStringLiteral("0.00"));

    // Filed straight after the calculation with no click on btn_Save; this window files without a
    // saved row.
    Click(w, "btn_Sb");
    EXPECT_EQ(Said(), QStringList{kFiled});
    EXPECT_TRUE(w->filed());
    // After filing, the filing, save and calculate buttons and the three input panels are
    // disabled, so nothing can be changed or sent again from the window.
    for (const char *locked : {"btn_Sb", "btn_Save", "btn_Js", "pnl_Nsrxx", "pnl_Clxx", "pnl_Jgxx"})
        EXPECT_FALSE(Control<QWidget>(w, locked)->isEnabled()) << locked;
    // The stored row for the vehicle has 2 in SBZL and SBZT and no price with tax, since this
    // window hides that field.
    EXPECT_EQ(Column(QStringLiteral("SBZL"), kRecordedVin), QStringLiteral("2"));
    EXPECT_EQ(Column(QStringLiteral("SBZT"), kRecordedVin), QStringLiteral("2"));
    EXPECT_EQ(Column(QStringLiteral("FPXX_JDCHSJG"), kRecordedVin), QString());

    // Filing again is refused by the server; the accepted filing stays.
    w->btn_SbClick();
    // Only the server's refusal is said; filed() stays true, the button stays off and the stored
    // state is unchanged.
    ASSERT_EQ(Said().size(), 1);
    EXPECT_TRUE(w->filed());
    EXPECT_FALSE(Control<QPushButton>(w, "btn_Sb")->isEnabled());
    EXPECT_EQ(Column(QStringLiteral("SBZT"), kRecordedVin), QStringLiteral("2"));
    // Printing after the filing reaches the print dialog, which the handler rejects, and no
    // message is said along the way.
    bool printed = false;
    WhenModalShown([&](QWidget *dialog) {
        printed = true;
        static_cast<QDialog *>(dialog)->reject();
    });
    Click(w, "btn_Print");
    EXPECT_TRUE(printed);
    EXPECT_EQ(Said(), QStringList());
}

TEST_F(VariantWindow, VehicleWithoutARecordIsRecordedFromTheWindowThenFiled)
{
    LogInAsDealer();
    auto *w = OpenFromMenu<Tfrm_Cgssb_Mssb>("N_Mssb");
    const QString vin = QString::fromLatin1(seed::kExemptionUnrecorded);
    VerifyPerson(w, kPerson, kPersonName);
    Type(w, "edt_Clsbdm", vin);
    Said();
    // Enter in the code box starts the lookup through the key filter, the same path as the button
    // but with byEnter set.
    Enter(w, "edt_Clsbdm");
    // Without an exemption record the lookup is refused, yet the record button appears and the
    // vehicle's data is shown.
    EXPECT_EQ(Said(), QStringList{QString::fromUtf16(kNoExemptionRecordText)});
    EXPECT_TRUE(Control<QPushButton>(w, "btn_Jmba")->isVisibleTo(w));
    EXPECT_FALSE(Text(w, "edt_Cp").isEmpty());   // the vehicle is shown all the same
    EXPECT_FALSE(w->vehicleFetched());
    // The calculation is refused while the vehicle counts as not fetched.
    Click(w, "btn_Js");
    EXPECT_EQ(Said(), QStringList{QStringLiteral("请先【获取车辆信息】。")});

    // Recording without a condition focuses the condition box and asks for one.
    Click(w, "btn_Jmba");
    EXPECT_EQ(dialogs->lastFocus(), Control<QComboBox>(w, "cbb_Mjtj"));
    EXPECT_EQ(Said(), QStringList{QStringLiteral("请选择减免条件。")});
    // The condition is chosen by its dictionary name, mapped from the seed's condition code
    // through the mjstj list.
    Choose(w, "cbb_Mjtj", DdUtil().CodeToName(QStringLiteral("mjstj"), QLatin1String(seed::kExemptionUnrecordedCondition)));
    Click(w, "btn_Jmba");
    EXPECT_EQ(Said(), QStringList{QStringLiteral("减免备案成功。")});
    EXPECT_TRUE(w->exemptionRecorded());

    // A second lookup now finds the record and succeeds.
    Enter(w, "edt_Clsbdm");
    EXPECT_EQ(Said(), QStringList{QStringLiteral("【获取车辆信息】成功，请填写车辆价格信息后，进行【计税】操作。")});
    Postcode(w);
    EnterInvoice(w, QStringLiteral("00054322"), QStringLiteral("700000.00"), QDate(2026, 3, 12));
    // The purchase date has taken the invoice date just entered, 2026-03-12.
    EXPECT_EQ(Control<QDateEdit>(w, "dtpckr_Gzrq")->date(), QDate(2026, 3, 12));
    Click(w, "btn_Js");
    Click(w, "btn_Sb");
    // value(1) is used because the first message is the calculation's success and the second is
    // the filing's.
    EXPECT_EQ(Said().value(1), kFiled);
    EXPECT_EQ(Column(QStringLiteral("SBZT"), vin), QStringLiteral("2"));
}

TEST_F(VariantWindow, PendingRecordLeavesNothingToCalculate)
{
    LogInAsDealer();
    auto *w = OpenFromMenu<Tfrm_Cgssb_Mssb>("N_Mssb");
    // The pending vehicle's lookup is refused in the same way as one with no record.
    VerifiedAndLookedUp(w, QString::fromLatin1(seed::kExemptionPending));
    EXPECT_EQ(Said(), QStringList{QString::fromUtf16(kNoExemptionRecordText)});
    Choose(w, "cbb_Mjtj", QStringLiteral("设有固定装置的非运输专用作业车辆"));
    // Recording is refused while a record is pending, so the vehicle stays unrecorded.
    Click(w, "btn_Jmba");
    EXPECT_EQ(Said(), QStringList{QStringLiteral("正在减免备案中。")});
    EXPECT_FALSE(w->exemptionRecorded());
    // Calculation and filing are both refused with the lookup message, since the vehicle was never
    // fetched.
    Click(w, "btn_Js");
    EXPECT_EQ(Said(), QStringList{QStringLiteral("请先【获取车辆信息】。")});
    Click(w, "btn_Sb");
    EXPECT_EQ(Said(), QStringList{QStringLiteral("请先【获取车辆信息】。")});
}

TEST_F(VariantWindow, OriginTheServerDoesNotKnowIsChosenByTheUser)
{
    // The sandbox's vehicle row loses its origin before login, so the lookup returns an empty
    // cdsx. The second member of the returned pair is the success flag.
    ASSERT_TRUE(sandbox_.runBeside(QStringLiteral("UPDATE vehicles SET cdsx = '' WHERE clsbdm = '%1'").arg(kRecordedVin), false)
                    .second);
    LogInAsDealer();
    auto *w = OpenFromMenu<Tfrm_Cgssb_Mssb>("N_Mssb");
    auto *origin = Control<QComboBox>(w, "cbb_Cdsx");
    // The box is disabled before the lookup, like every vehicle field.
    EXPECT_FALSE(origin->isEnabled());
    VerifiedAndLookedUp(w, kRecordedVin);
    EXPECT_EQ(Said(), QStringList{QStringLiteral("审核成功。")});
    // After the lookup the box opens because the server gave no origin, and it shows the
    // placeholder at index 0.
    EXPECT_TRUE(origin->isEnabled());
    EXPECT_EQ(origin->currentIndex(), 0);
    Postcode(w);
    EnterInvoice(w, QStringLiteral("00054323"), QStringLiteral("1500000.00"), QDate(2026, 3, 10));
    // The calculation rules refuse the empty origin, focus the box and ask for a value; once an
    // origin is chosen, the calculation runs.
    Click(w, "btn_Js");
    EXPECT_EQ(dialogs->lastFocus(), origin);
    EXPECT_EQ(Said(), QStringList{QStringLiteral("请选择产地属性。")});
    Choose(w, "cbb_Cdsx", QStringLiteral("国产"));
    Click(w, "btn_Js");
    EXPECT_TRUE(w->calculated()) << Said().join(QLatin1Char('|')).toStdString();
}

TEST_F(VariantWindow, FullProcessExemptWindowLeavesTheHallToTheUser)
{
    LogInAsDealer();
    // The full-process menu item opens the same window class under another title.
    auto *w = OpenFromMenu<Tfrm_Cgssb_Mssb>("N_Mssb_qlc");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("车辆购置税免税申报(全流程)"));
    auto *hall = Control<QComboBox>(w, "cbb_Bsdt");
    // The hall box is open and preselected to the seed's default hall.
    EXPECT_TRUE(hall->isEnabled());
    EXPECT_EQ(hall->currentText(), kHallName);
    // answerNext(true) answers yes to the reset's confirmation.
    dialogs->answerNext(true);
    Click(w, "btn_Reset");
    EXPECT_TRUE(hall->isEnabled());   // saving and filing still need one
}

// A buyer whose industry the shipped code lists do not know (the seed's fire
// brigade, 9224): verified by the button, the industry and its detail stay
// open for the user to choose; locked empty, the calculation could never run.
TEST_F(VariantWindow, IndustryTheCodeListsDoNotKnowIsChosenByTheUser)
{
    LogInAsDealer();
    auto *w = OpenFromMenu<Tfrm_Cgssb_Mssb>("N_Mssb");
    // An enterprise is verified through the button by taxpayer number and name, so the identity is
    // locked.
    Choose(w, "cbb_IDType", QStringLiteral("纳税人识别号"));
    Type(w, "edt_Nsrsbh", QStringLiteral("91330106MA9GXXE66E"));
    Type(w, "edt_Nsrmc", QStringLiteral("杭州蓝天消防救援支队"));
    Click(w, "btn_Query");
    ASSERT_TRUE(w->verified()) << Said().join(QLatin1Char('|')).toStdString();
    Said();
    EXPECT_FALSE(Control<QLineEdit>(w, "edt_Nsrmc")->isEnabled());
    // Both industry boxes stay open at the placeholder, because the seed's industry code is not in
    // the shipped lists.
    for (const char *industry : {"cbb_Gbhy", "cbb_Hymx"}) {
        EXPECT_TRUE(Control<QComboBox>(w, industry)->isEnabled()) << industry;
        EXPECT_EQ(Control<QComboBox>(w, industry)->currentIndex(), 0) << industry;
    }

    Type(w, "edt_Clsbdm", kRecordedVin);
    Click(w, "btn_Tjsh");
    EXPECT_EQ(Said(), QStringList{QStringLiteral("审核成功。")});
    Postcode(w);
    Choose(w, "cbb_Mjtj", QStringLiteral("城市公交企业购置的公共汽电车辆"));
    EnterInvoice(w, QStringLiteral("00054324"), QStringLiteral("1500000.00"), QDate(2026, 3, 10));
    // Only the industry is chosen, so the calculation stops at the missing detail, focuses it and
    // asks; with both chosen, it runs.
    Choose(w, "cbb_Gbhy", QStringLiteral("公共电汽车客运"));
    Click(w, "btn_Js");
    EXPECT_EQ(dialogs->lastFocus(), Control<QComboBox>(w, "cbb_Hymx"));
    EXPECT_EQ(Said(), QStringList{QStringLiteral("请选择行业明细。")});
    Choose(w, "cbb_Hymx", QStringLiteral("公共电汽车客运"));
    Click(w, "btn_Js");
    EXPECT_TRUE(w->calculated()) << Said().join(QLatin1Char('|')).toStdString();
}

// --- Refund -------------------------------------------------------------------------

TEST_F(VariantWindow, OnlyAPaidVehicleIsRefundedAndTheServerKeepsTenPercentAFullYear)
{
    LogInAsDealer();
    const QString vin = QString::fromLatin1(seed::kDomesticCar);
    // The vehicle is filed as new and its tax paid before the refund window opens, since only a
    // paid vehicle can be refunded.
    FiledAndPaid(vin);
    // Paid two full years before the return.
    ASSERT_TRUE(sandbox_.runBeside(QStringLiteral("UPDATE tax_due SET paid_on = '2024-03-01' WHERE clsbdm = '%1'").arg(vin), false)
                    .second);

    auto *w = OpenFromMenu<Tfrm_Cgssb_Tssb>("N_Tssb");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("车辆购置税退税申报"));
    // The refund window fixes the declaration type to refund and leaves the refund type to choose;
    // print is open from the start.
    EXPECT_EQ(Control<QComboBox>(w, "cbb_Sblx")->currentText(), QStringLiteral("退税申报"));
    EXPECT_FALSE(Control<QComboBox>(w, "cbb_Sblx")->isEnabled());
    EXPECT_TRUE(Control<QComboBox>(w, "cbb_Tslx")->isEnabled());
    EXPECT_TRUE(Control<QPushButton>(w, "btn_Print")->isEnabled());

    // A vehicle never filed is refused for refund and counts as not fetched.
    VerifiedAndLookedUp(w, QString::fromLatin1(seed::kOtherDomesticCar));
    EXPECT_EQ(Said(), QStringList{QString::fromUtf16(kNotDeclaredForRefundText)});
    EXPECT_FALSE(w->vehicleFetched());

    Type(w, "edt_Clsbdm", vin);
    Click(w, "btn_Tjsh");
    EXPECT_EQ(Said(), QStringList{QStringLiteral("【获取车辆信息】成功，请填写车辆价格信息后，进行【计税】操作。")});
    Postcode(w);
    EnterInvoice(w, QStringLiteral("00012345"), QStringLiteral("100000.00"), QDate(2026, 3, 10));
    // The first calculation stops at the missing refund type and focuses that box.
    Click(w, "btn_Js");
    EXPECT_EQ(dialogs->lastFocus(), Control<QComboBox>(w, "cbb_Tslx"));
    EXPECT_EQ(Said(), QStringList{QStringLiteral("请选择退税类型。")});
    Choose(w, "cbb_Tslx", QStringLiteral("车辆退回生产企业或者销售企业"));
    Click(w, "btn_Js");
    EXPECT_EQ(Said(), QStringList{QStringLiteral("【计税】成功，请进行【申报】操作。")});
    // Worked figure: the new-car filing paid 10000.00 on a 100000.00 price. Two full years at ten
    // percent kept per year leave 8000.00, shown as -8000.00 to be refunded.
    EXPECT_EQ(Text(w, "edt_Yjse"), QStringLiteral("10000.00"));
    EXPECT_EQ(Text(w, "edt_Ybtse"), QStringLiteral("-8000.00"));

    Click(w, "btn_Sb");
    EXPECT_EQ(Said(), QStringList{kFiled});
    // Exactly one refund row (SBZL 3) is stored, and its state joined with its refund type reads
    // 21.
    EXPECT_EQ(ShellTest::Column(QStringLiteral("Select SBZT || FSZL_TSLX From cgs_cgssbb Where SBZL = '3'")),
              QStringList{QStringLiteral("21")});
    EXPECT_FALSE(Control<QPushButton>(w, "btn_Sb")->isEnabled());
}

// --- 2D code --------------------------------------------------------------------------

// The PDF417 of the printed page as a reader at the hall reads it: the
// page rendered as a 300 dpi print of it would show it.
QStringList CodeLinesOf(const QString &pdf)
{
    // With -singlefile, pdftoppm writes png plus .png, which is the file read below.
    const QString png = pdf + QStringLiteral("-page");
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"), QStringLiteral("-png"),
                  QStringLiteral("-singlefile"), pdf, png});
    // A renderer that fails or runs past 60 seconds yields a marker line instead of an empty list,
    // so the size assertion prints why.
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        return {QStringLiteral("<not rendered>")};
    // The page is converted to 8-bit grayscale so the bytes match ZXing's Lum format. bytesPerLine
    // passes the row stride, which may exceed the width.
    const QImage page = QImage(png + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(page.constBits(), page.width(), page.height(), ZXing::ImageFormat::Lum,
                                int(page.bytesPerLine()));
    // Only PDF417 is searched for, so no other code on the page is read.
    const ZXing::Result code = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::PDF417));
    if (!code.isValid())
        return {QStringLiteral("<no code read>")};
    const auto &bytes = code.bytes();
    // The code's bytes are decoded as GBK. Split on CRLF, a payload whose every line ends in CRLF
    // yields one more part than it has lines, e.g. 75 lines give 76 parts.
    QStringDecoder gbk("GBK");
    return QString(gbk.decode(QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()))))
        .split(QStringLiteral("\r\n"));
}

TEST_F(VariantWindow, DealerWithoutVerificationSavesAndPrintsACodeThatReadsBackLineByLine)
{
    LogInAsDealer();
    // The 2D-code window opens from a toolbar button rather than a menu item.
    auto *w = OpenFromToolbar<Tfrm_Cgssb_Ewmsb>("btn_EWM");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("车辆购置税二维码申报"));
    // Calculation, filing, the tax panel and the hall are not part of this form, and print is open
    // before any save.
    for (const char *absent : {"btn_Js", "btn_Sb", "pnl_Skjs", "cbb_Bsdt"})
        EXPECT_FALSE(Control<QWidget>(w, absent)->isVisibleTo(w)) << absent;
    EXPECT_TRUE(Control<QPushButton>(w, "btn_Print")->isEnabled());
    EXPECT_TRUE(Control<QTextBrowser>(w, "web_Tbsm")->toPlainText().contains(QStringLiteral("二维码申报")));

    const QString vin = QString::fromLatin1(seed::kDomesticCar);
    // The dealer looks up the vehicle without first verifying a buyer.
    Type(w, "edt_Clsbdm", vin);
    Click(w, "btn_Tjsh");
    EXPECT_EQ(Said(), QStringList{QStringLiteral("【获取车辆信息】成功，请填写车辆价格信息后，进行【计税】操作。")});
    // Fields the server filled stay locked.
    EXPECT_FALSE(Control<QLineEdit>(w, "edt_Cp")->isEnabled());
    // What the server left empty stays open to be typed.
    EXPECT_EQ(Control<QLineEdit>(w, "edt_Dw")->isEnabled(), Text(w, "edt_Dw").isEmpty());
    // Typed only when the server left the tonnage empty, so the form is complete either way.
    if (Text(w, "edt_Dw").isEmpty())
        Type(w, "edt_Dw", QStringLiteral("1350"));

    Choose(w, "cbb_IDType", QStringLiteral("居民身份证"));
    Type(w, "edt_IDNum", kPerson);
    Type(w, "edt_Nsrmc", kPersonName);
    Type(w, "edt_Lxdh", QStringLiteral("13800000001"));
    EnterInvoice(w, QStringLiteral("00012345"), QStringLiteral("150000.00"), QDate(2026, 3, 10));
    // Worked figure: 150000.00 × 1.13 = 169500.00, filled in from the price without tax.
    EXPECT_EQ(Text(w, "edt_hsjg"), QStringLiteral("169500.00"));
    Click(w, "btn_Save");
    EXPECT_EQ(Said(), QStringList{QStringLiteral("保存成功。")});
    // The saved row's SBZL and SBZT joined read 41.
    EXPECT_EQ(Column(QStringLiteral("SBZL || SBZT"), vin), QStringLiteral("41"));

    // Of the lines checked below, 2 and 4 carry the buyer's name and number, 11 the vehicle code,
    // and 71 and 72 the invoice code and number.
    const QStringList lines = CodeLinesOf(PrintedPdf(w));
    ASSERT_EQ(lines.size(), 76) << lines.join(QLatin1Char('|')).toStdString();   // 75 lines, each ended
    EXPECT_EQ(lines[0], QString());
    EXPECT_EQ(lines[2], kPersonName);
    EXPECT_EQ(lines[3], QStringLiteral("201"));
    EXPECT_EQ(lines[4], kPerson);
    EXPECT_EQ(lines[11], vin);
    EXPECT_EQ(lines[37], QStringLiteral("2026-03-10"));
    EXPECT_EQ(lines[39], QStringLiteral("150000.00"));
    EXPECT_EQ(lines[62], QStringLiteral("北京远航汽车销售有限公司"));
    EXPECT_EQ(lines[71], kInvoiceCode);
    EXPECT_EQ(lines[72], QStringLiteral("00012345"));
    EXPECT_EQ(lines[74], QStringLiteral("150000.00"));
}

// The VAT factor of the user's configuration (a rate changed by law needs no
// new program) and a fully digital invoice, which has no code: the form
// fills and checks the price with tax by that factor, prints it, and its
// code carries the empty invoice code and the 20-digit number.
TEST_F(VariantWindow, TwoDCodeFormTakesTheConfiguredVatFactorAndADigitalInvoice)
{
    // The factor is written before login so that the window's constructor, which reads it, picks
    // up 1.09.
    ASSERT_TRUE(WriteIniString(AppDir() + QStringLiteral("Config/UserConfig.ini"), QStringLiteral("price"),
                               QStringLiteral("vatFactor"), QStringLiteral("1.09")));
    LogInAsDealer();
    auto *w = OpenFromToolbar<Tfrm_Cgssb_Ewmsb>("btn_EWM");
    const QString vin = QString::fromLatin1(seed::kOtherDomesticCar);
    Type(w, "edt_Clsbdm", vin);
    Click(w, "btn_Tjsh");
    Said();
    for (const char *number : {"edt_Dw", "edt_Zw", "edt_Pql"})
        if (Text(w, number).isEmpty())
            Type(w, number, QStringLiteral("1500"));
    Choose(w, "cbb_IDType", QStringLiteral("居民身份证"));
    Type(w, "edt_IDNum", kPerson);
    Type(w, "edt_Nsrmc", kPersonName);
    Type(w, "edt_Lxdh", QStringLiteral("13800000001"));
    // This is the 20-digit number of a fully digital invoice, which has no invoice code, so the
    // code box is emptied first.
    const QString digital = QStringLiteral("26112000000000654321");
    Type(w, "edt_Fpdm", QString());
    EnterInvoice(w, digital, QStringLiteral("150000.00"), QDate(2026, 3, 10));
    // Worked figure: 150000.00 × 1.09 = 163500.00.
    EXPECT_EQ(Text(w, "edt_hsjg"), QStringLiteral("163500.00"));

    Type(w, "edt_hsjg", QStringLiteral("169500.00"));   // the invoice of a 13 % rate
    Click(w, "btn_Save");
    // Saving checks the price with tax against the factor. 169500.00 is 6000.00 off, so the box
    // gets focus and the rule's message is said.
    EXPECT_EQ(dialogs->lastFocus(), Control<QLineEdit>(w, "edt_hsjg"));
    EXPECT_EQ(Said(), QStringList{QStringLiteral("机动车销售统一发票含税价格是不含税价格乘以1.09，允许2分钱误差")});
    // 163500.02 is two cents above 163500.00, inside the tolerance, so the save succeeds and keeps
    // the typed value.
    Type(w, "edt_hsjg", QStringLiteral("163500.02"));
    Click(w, "btn_Save");
    EXPECT_EQ(Said(), QStringList{QStringLiteral("保存成功。")});
    // The stored row holds an empty invoice code, the digital number and the typed price with tax.
    EXPECT_EQ(Column(QStringLiteral("FPXX_FPDM || '/' || FPXX_FPHM || '/' || FPXX_JDCHSJG"), vin),
              QStringLiteral("/") + digital + QStringLiteral("/163500.02"));

    const QString pdf = PrintedPdf(w);
    // The typed 163500.02, not a recomputed 163500.00, is printed on the page.
    EXPECT_FALSE(readPdf(pdf).findExact(QStringLiteral("163500.02")).isEmpty());
    const QStringList lines = CodeLinesOf(pdf);
    ASSERT_EQ(lines.size(), 76) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(lines[71], QString());
    EXPECT_EQ(lines[72], digital);
    EXPECT_EQ(lines[74], QStringLiteral("150000.00"));
}

// A natural person's form is his own: the vehicle is looked up for the
// buyer the server verified, not for any number typed in.
TEST_F(VariantWindow, NaturalPersonLooksTheVehicleUpOnlyOnceVerified)
{
    LogInAsPerson();
    auto *w = OpenFromToolbar<Tfrm_Cgssb_Ewmsb>("btn_EWM");
    // The natural person's document type is preset and the number locked from the session.
    EXPECT_EQ(Control<QComboBox>(w, "cbb_IDType")->currentText(), QStringLiteral("居民身份证"));
    EXPECT_FALSE(Control<QLineEdit>(w, "edt_IDNum")->isEnabled());
    Type(w, "edt_Clsbdm", QString::fromLatin1(seed::kDomesticCar));
    // Before verification the lookup is refused, and the vehicle fields stay locked.
    Click(w, "btn_Tjsh");
    EXPECT_EQ(Said(), QStringList{QStringLiteral("请先进行【身份验证】。")});
    EXPECT_FALSE(Control<QLineEdit>(w, "edt_Cp")->isEnabled());   // not opened for typing either

    // The button verifies with the prefilled identity; the lookup that follows succeeds and fills
    // the vehicle.
    Click(w, "btn_Query");
    EXPECT_EQ(Said(), QStringList{QStringLiteral("【身份验证】成功，请进行【获取车辆信息】操作。")});
    Click(w, "btn_Tjsh");
    EXPECT_EQ(Said(), QStringList{QStringLiteral("【获取车辆信息】成功，请填写车辆价格信息后，进行【计税】操作。")});
    EXPECT_TRUE(w->vehicleFetched());
    EXPECT_FALSE(Text(w, "edt_Cp").isEmpty());
}

TEST_F(VariantWindow, VehicleTypedInAfterAFailedLookupIsOpenedAgainWithItsOtherVoucher)
{
    LogInAsDealer();
    auto *w = OpenFromToolbar<Tfrm_Cgssb_Ewmsb>("btn_EWM");
    // The sandbox does not know this code, so the lookup fails.
    const QString vin = QString::fromLatin1(seed::kUnknownVin);
    EXPECT_FALSE(Control<QLineEdit>(w, "edt_Cp")->isEnabled());
    Type(w, "edt_Clsbdm", vin);
    Click(w, "btn_Tjsh");
    EXPECT_TRUE(Said().last().startsWith(QStringLiteral("【获取车辆信息】失败。车型信息未获取到，请手工录入车型信息")));
    // After the failed lookup, the vehicle fields open for typing.
    EXPECT_TRUE(Control<QLineEdit>(w, "edt_Cp")->isEnabled());

    Choose(w, "cbb_IDType", QStringLiteral("纳税人识别号"));
    Type(w, "edt_Nsrsbh", QString::fromLatin1(seed::kEnterprise.nsrsbh));
    Type(w, "edt_Nsrmc", QString::fromUtf8(seed::kEnterprise.nsrmc));
    Type(w, "edt_Lxdh", QStringLiteral("010-66668888"));
    Type(w, "edt_Clhgzbh", QStringLiteral("WLZ000000009999"));
    Type(w, "edt_Cp", QStringLiteral("远航"));
    for (const auto &[box, name] : {std::pair{"cbb_Cdsx", "国产"}, {"cbb_Cllb", "汽车"}, {"cbb_Cllx", "小型普通客车"},
                                    {"cbb_Rlnyzl", "汽油"}})
        Choose(w, box, QString::fromUtf8(name));
    Type(w, "edt_Dw", QStringLiteral("2100"));
    Type(w, "edt_Zw", QStringLiteral("7"));
    Type(w, "edt_Xh", QStringLiteral("LZK31120"));
    Type(w, "edt_Pql", QStringLiteral("1998"));
    EnterInvoice(w, QStringLiteral("00012346"), QStringLiteral("120000.00"), QDate(2026, 3, 10));
    // btndown reveals the other-voucher fields and hides itself.
    Click(w, "btndown");
    EXPECT_FALSE(Control<QPushButton>(w, "btndown")->isVisibleTo(w));
    Type(w, "edtqtyxpzmc", QStringLiteral("拍卖成交确认书"));
    Type(w, "edtqtyxpzhm", QStringLiteral("PM2026018"));
    Type(w, "edtqtyxpzjg", QStringLiteral("3000.00"));
    // The voucher's name is stored in the row's FSZL_QTYXPZMC column.
    Click(w, "btn_Save");
    EXPECT_EQ(Said(), QStringList{QStringLiteral("保存成功。")});
    EXPECT_EQ(Column(QStringLiteral("FSZL_QTYXPZMC"), vin), QStringLiteral("拍卖成交确认书"));

    // Opened again from the list of stored declarations, saved again: the
    // other voucher is still there.
    qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
    bool failed = false;
    // The stored declaration is found by owner, vehicle code and kind 4. failed reports a database
    // error separately from a missing row.
    const std::optional<TWssbxx> stored = FindDeclaration({QStringLiteral("2"), kDealer, kDealer, QString()}, vin,
                                                          QStringLiteral("4"), &failed);
    ASSERT_TRUE(stored.has_value());
    auto *again = OpenFromToolbar<Tfrm_Cgssb_Ewmsb>("btn_EWM");
    // A new window instance is opened, so nothing is carried over in memory.
    ASSERT_NE(again, w);
    // ShowDeclaration fills the form from the stored row; the voucher fields are shown with their
    // values, and the buyer's number comes back.
    again->ShowDeclaration(*stored);
    EXPECT_TRUE(Control<QLineEdit>(again, "edtqtyxpzhm")->isVisibleTo(again));
    EXPECT_EQ(Text(again, "edtqtyxpzhm"), QStringLiteral("PM2026018"));
    EXPECT_EQ(Text(again, "edt_Nsrsbh"), QString::fromLatin1(seed::kEnterprise.nsrsbh));
    // The save finds the existing row and asks whether to overwrite. Yes is answered in advance,
    // so both the question and the success are said.
    dialogs->answerNext(true);
    Click(again, "btn_Save");
    EXPECT_EQ(Said(), (QStringList{QStringLiteral("该车辆信息已存在，是否覆盖数据？"), QStringLiteral("保存成功。")}));
    EXPECT_EQ(Column(QStringLiteral("FSZL_QTYXPZHM || '/' || FSZL_QTYXPZJG"), vin), QStringLiteral("PM2026018/3000.00"));
}

// --- All three ---------------------------------------------------------------------------

// Where the user opens each window: a menu item or the toolbar button.
struct Opening {
    // name becomes the test-name suffix, and item is the object name of the menu item or toolbar
    // button; toolbar says which of the two it is.
    const char *name;
    const char *item;
    bool toolbar = false;
};

// Runs the caption check once for each Opening value.
class VariantCaptions : public VariantWindow, public testing::WithParamInterface<Opening> {};

TEST_P(VariantCaptions, EveryControlCarriesItsCaptionForAssistiveTechnology)
{
    LogInAsDealer();
    const Opening &o = GetParam();
    // Opened as the common TForm_MDIChild type, since the check needs no variant member.
    QWidget *w = o.toolbar ? OpenFromToolbar<TForm_MDIChild>(o.item) : OpenFromMenu<TForm_MDIChild>(o.item);
    ASSERT_NE(w, nullptr);
    ExpectCaptionsOnInputs(w);
}

// The refund window is opened here through its full-process item, N_Tssb_qlc. The lambda turns
// each Opening into the test name.
INSTANTIATE_TEST_SUITE_P(Windows, VariantCaptions,
                         testing::Values(Opening{"Exempt", "N_Mssb"}, Opening{"Refund", "N_Tssb_qlc"},
                                         Opening{"TwoDCode", "btn_EWM", true}),
                         [](const testing::TestParamInfo<Opening> &info) { return std::string(info.param.name); });

} // namespace
} // namespace vpt::test
