// The new-car declaration window through its controls, against a sandbox the
// test starts and the real task component: the whole walk for a dealer and
// for a natural person, what invalidates a calculation, saving, two windows
// side by side, a filing the database could not store, the four requests.
#include "declare/tests/DeclarationWindowTest.h"
#include "declare/window/Tfrm_Cgssb_Zcsb.h"
#include "store/util/XmlText.h"

#include <QDialog>
#include <QRadioButton>
#include <QTextBrowser>

namespace vpt::test {
namespace {

// Drives the new-car declaration window through its named controls as a user would, against a
// sandbox and the task component. It checks what the window says, which controls are enabled, the
// database rows it writes and the request texts it sends. Open opens a window from a menu item,
// and Calculated walks a dealer's window through verification, vehicle lookup, invoice entry and
// calculation, which several tests build on. Expected turns a stored request file into the exact
// text expected, filling its placeholders from the buyer and vehicle the window received.
// Parameterised edits check that changing a calculated declaration withdraws the figures until the
// right step is repeated.
class NewCarWindow : public DeclarationWindowTest {
protected:
    // N_Zcsb is the plain new-car window; TwoOpenWindowsEachSendTheBuyerTheyVerified opens
    // N_Zcsb_qlc to get a second, full-process instance.
    Tfrm_Cgssb_Zcsb *Open(const char *item = "N_Zcsb") { return OpenFromMenu<Tfrm_Cgssb_Zcsb>(item); }

    // A dealer's window verified, fetched and calculated for `vin`.
    Tfrm_Cgssb_Zcsb *Calculated(const char *vin)
    {
        Tfrm_Cgssb_Zcsb *w = Open();
        // Enter in the document number verifies and leaves the buyer's fields open.
        Choose(w, "cbb_IDType", QStringLiteral("居民身份证"));
        Type(w, "edt_IDNum", kPerson);
        Type(w, "edt_Nsrmc", kPersonName);
        Enter(w, "edt_IDNum");
        EXPECT_TRUE(w->verified());
        // Verification keeps the buyer's name box open, unlike the document number box, which the
        // dealer walk shows is locked.
        EXPECT_TRUE(Control<QLineEdit>(w, "edt_Nsrmc")->isEnabled());
        Type(w, "edt_Clsbdm", QString::fromLatin1(vin));
        // Enter in the VIN box does the vehicle lookup, the same step as the btn_Tjsh button.
        Enter(w, "edt_Clsbdm");
        EnterInvoice(w, QStringLiteral("00012345"), QStringLiteral("100000.00"), QDate(2026, 3, 10));
        Click(w, "btn_Js");
        // On failure, the collected messages are printed joined by | to show why the calculation
        // did not happen.
        EXPECT_TRUE(w->calculated()) << Said().join(QLatin1Char('|')).toStdString();
        return w;
    }

};

// What a request file must hold, kept beside the test. What the sandbox's
// seed answered stands there as ${buyer.…} and ${vehicle.…}, filled from the
// buyer and the vehicle the window received, so a regenerated seed changes
// nothing here; everything else is exact.
QString Expected(const char *name, const Tfrm_Cgssb_Base &window, const QString &vin)
{
    // The file is read from the VPT_TEST_REQUESTS directory and trimmed, so trailing whitespace in
    // the stored file does not matter.
    QString text = QString::fromUtf8(ReadFileBytes(QStringLiteral(VPT_TEST_REQUESTS "/") + QLatin1String(name))).trimmed();
    const TVerifiedBuyer &b = window.verifiedBuyer();
    const TFetchedVehicle &v = window.fetchedVehicle();
    // Each placeholder token paired with the value the window actually holds for the same buyer or
    // vehicle field.
    const std::pair<const char *, QString> values[] = {
        {"vin", vin},
        {"buyer.nsrsbh", b.nsrsbh}, {"buyer.djxh", b.djxh}, {"buyer.sfzjlx_dm", b.sfzjlx_dm}, {"buyer.sfzjhm", b.sfzjhm},
        {"buyer.nsrmc", b.nsrmc}, {"buyer.gj_dm", b.gj_dm}, {"buyer.csrq", b.csrq}, {"buyer.xb", b.xb},
        {"buyer.lxdh", b.lxdh}, {"buyer.lxdz", b.lxdz}, {"buyer.gjhy", b.gjhy}, {"buyer.hydm", b.hydm},
        {"buyer.djzclx", b.djzclx},
        {"vehicle.fdjhm", v.fdjhm}, {"vehicle.jdczccchgz", v.jdczccchgz}, {"vehicle.clxlh", v.clxlh},
        {"vehicle.clscqymc", v.clscqymc}, {"vehicle.cllbDm1", v.cllbDm1}, {"vehicle.cllxDm", v.cllxDm},
        {"vehicle.clcp", v.clcp}, {"vehicle.clxh", v.clxh}, {"vehicle.cldw", v.cldw}, {"vehicle.zws", v.zws},
        {"vehicle.pql", v.pql}, {"vehicle.clgzsrlnyzlDm", v.clgzsrlnyzlDm}, {"vehicle.zypz", v.zypz},
        {"vehicle.zdjsjg", v.zdjsjg}, {"vehicle.cdsx", v.cdsx},
    };
    // Each value goes through XmlEscape before replacing its ${token}, so it compares equal to the
    // value as written into the XML body.
    for (const auto &[token, value] : values)
        text.replace(QStringLiteral("${") + QLatin1String(token) + QLatin1Char('}'), XmlEscape(value));
    return text;
}

TEST_F(NewCarWindow, DealerWalksFromVerificationToThePrintedFormWithTheExactRequests)
{
    LogInAsDealer();
    Tfrm_Cgssb_Zcsb *w = Open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("车辆购置税新车申报"));
    // A fresh dealer window starts with the hall and invoice code filled in and the agent panel
    // locked. Print stays disabled until a filing exists.
    EXPECT_EQ(Control<QComboBox>(w, "cbb_Bsdt")->currentText(), kHallName);
    EXPECT_EQ(Text(w, "edt_Fpdm"), kInvoiceCode);
    EXPECT_EQ(Text(w, "edt_Dlrmc"), QStringLiteral("北京远航汽车销售有限公司"));
    EXPECT_FALSE(Control<QWidget>(w, "pnl_Dlrxx")->isEnabled());
    EXPECT_FALSE(Control<QPushButton>(w, "btn_Print")->isEnabled());
    EXPECT_TRUE(Control<QTextBrowser>(w, "web_Tbsm")->toPlainText().contains(QStringLiteral("数电发票")));

    QStringList requests;
    VerifyPerson(w, kPerson, kPersonName);
    EXPECT_EQ(Said(), QStringList{QStringLiteral("【身份验证】成功，请进行【获取车辆信息】操作。")});
    EXPECT_TRUE(w->verified());
    // Once verified, the document number is locked so the verified buyer cannot change underneath.
    EXPECT_FALSE(Control<QLineEdit>(w, "edt_IDNum")->isEnabled());
    EXPECT_EQ(Control<QComboBox>(w, "cbb_Gbhy")->currentText(), QStringLiteral("个人车购税纳税人"));
    requests << Request(QString());   // named after 纳税人识别号 as typed: empty for an identity card

    Type(w, "edt_Clsbdm", QString::fromLatin1(seed::kDomesticCar));
    Enter(w, "edt_Clsbdm");
    EXPECT_EQ(Said(), QStringList{QStringLiteral("【获取车辆信息】成功，请填写车辆价格信息后，进行【计税】操作。")});
    EXPECT_FALSE(Text(w, "edt_Cp").isEmpty());
    // The lookup request is named after the verified person's number, unlike the verification
    // request.
    requests << Request(kPerson);

    EnterInvoice(w, QStringLiteral("00012345"), QStringLiteral("150000.00"), QDate(2026, 3, 10));
    // The window fills the price with tax itself: 150000.00 × 1.13 = 169500.00.
    EXPECT_EQ(Text(w, "edt_hsjg"), QStringLiteral("169500.00"));
    Click(w, "btn_Sb");
    // Filing before calculation is refused with a reminder rather than sent.
    EXPECT_EQ(Said(), QStringList{QStringLiteral("【计税】未完成，请先【计税】。")});
    Click(w, "btn_Js");
    EXPECT_EQ(Said(), QStringList{QStringLiteral("【计税】成功，请进行【申报】操作。")});   // in time: no late fee
    // The tax due is a tenth of the 150000.00 price without tax.
    EXPECT_EQ(Text(w, "edt_Ynse"), QStringLiteral("15000.00"));
    requests << Request(kPerson);

    Click(w, "btn_Sb");
    // Filing also waits for a save. Saving marks the row with SBZT 1, and a successful filing
    // turns it to 2 and stores the server's message and the price with tax.
    EXPECT_EQ(Said(), QStringList{QStringLiteral("请先保存数据后再申报!")});
    Click(w, "btn_Save");
    EXPECT_EQ(Said(), QStringList{QStringLiteral("保存成功。")});
    EXPECT_EQ(Column(QStringLiteral("SBZT"), QString::fromLatin1(seed::kDomesticCar)), QStringLiteral("1"));
    Click(w, "btn_Sb");
    EXPECT_EQ(Said(), QStringList{QStringLiteral("申报成功，请打印车购税纳税申报表至选定办税服务厅办理后续业务。")});
    requests << Request(kPerson);
    EXPECT_TRUE(w->filed());
    // After filing, every control that could change or resend the declaration is disabled.
    for (const char *locked : {"btn_Sb", "btn_Save", "btn_Js", "pnl_Nsrxx", "pnl_Jgxx", "cbb_Bsdt"})
        EXPECT_FALSE(Control<QWidget>(w, locked)->isEnabled()) << locked;
    EXPECT_EQ(Column(QStringLiteral("SBZT"), QString::fromLatin1(seed::kDomesticCar)), QStringLiteral("2"));
    EXPECT_EQ(Column(QStringLiteral("SBZGSM"), QString::fromLatin1(seed::kDomesticCar)), QStringLiteral("申报成功。"));
    EXPECT_EQ(Column(QStringLiteral("FPXX_JDCHSJG"), QString::fromLatin1(seed::kDomesticCar)), QStringLiteral("169500.00"));

    // The requests were captured after verification, lookup, calculation and filing, and are
    // matched in that order against the four files.
    const char *names[] = {"CG28.xml", "CG14.xml", "CG30.xml", "CG06.xml"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(requests.value(i), Expected(names[i], *w, QString::fromLatin1(seed::kDomesticCar))) << names[i];

    // Printing shows the form window; its print button prints the form.
    bool printedFromDialog = false;
    // The handler runs while the form dialog is modal: it clicks the dialog's print button,
    // records whether exactly one print was made, then accepts the dialog so Click returns.
    WhenModalShown([&](QWidget *dialog) {
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("btn1")), Qt::LeftButton);
        printedFromDialog = printer_->printed().size() == 1;
        static_cast<QDialog *>(dialog)->accept();
    });
    Click(w, "btn_Print");
    EXPECT_TRUE(printedFromDialog);
    // The printer records a path, and the printed output must exist there as a file.
    EXPECT_TRUE(QFile::exists(printer_->printed().value(0)));
}

TEST_F(NewCarWindow, NaturalPersonFilesForHimselfAndIsToldOfTheLateFeeWithItsDeadline)
{
    LogInAsPerson();
    Tfrm_Cgssb_Zcsb *w = Open();
    ASSERT_NE(w, nullptr);
    // A natural person's login fills in and locks the identity fields. Unlike for a dealer, the
    // agent panel stays open.
    EXPECT_EQ(Text(w, "edt_IDNum"), kPerson);
    EXPECT_EQ(Control<QComboBox>(w, "cbb_IDType")->currentText(), QStringLiteral("居民身份证"));
    for (const char *locked : {"cbb_IDType", "edt_IDNum", "edt_Nsrsbh", "cbb_Gbhy", "cbb_Djzclx"})
        EXPECT_FALSE(Control<QWidget>(w, locked)->isEnabled()) << locked;
    EXPECT_EQ(Control<QComboBox>(w, "cbb_Djzclx")->currentText(), QStringLiteral("其他"));
    EXPECT_TRUE(Control<QWidget>(w, "pnl_Dlrxx")->isEnabled());

    // With the identity already filled in, btn_Query performs the verification.
    Click(w, "btn_Query");
    EXPECT_EQ(Said(), QStringList{QStringLiteral("【身份验证】成功，请进行【获取车辆信息】操作。")});
    Type(w, "edt_Clsbdm", QString::fromLatin1(seed::kOtherDomesticCar));
    Click(w, "btn_Tjsh");
    // The lookup's message is discarded so the next check sees only the calculation's messages.
    Said();
    // Bought in January: the deadline passed on 6 March.
    EnterInvoice(w, QStringLiteral("00054321"), QStringLiteral("100000.00"), QDate(2026, 1, 5));
    Click(w, "btn_Js");
    const QStringList said = Said();
    // A late invoice adds a second message after the success: the deadline notice, whose fee must
    // equal the one shown in edt_Znj.
    ASSERT_EQ(said.size(), 2) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(said[0], QStringLiteral("【计税】成功，请进行【申报】操作。"));
    EXPECT_EQ(said[1], QStringLiteral("车辆购置税的缴纳期限为购车发票开具之日起60天，从第六十一天开始，按照应纳税额的万分之五，每日加收滞纳金。"
                                      "本车的税款限缴日期为2026-03-06，您当前需要交纳税收滞纳金")
                           + Text(w, "edt_Znj") + QStringLiteral("元。"));
    EXPECT_GT(Text(w, "edt_Znj").toDouble(), 0.0);
    Click(w, "btn_Save");
    Click(w, "btn_Sb");
    // The first message comes from the save; the second is the filing's.
    EXPECT_EQ(Said().value(1), QStringLiteral("申报成功，请打印车购税纳税申报表至选定办税服务厅办理后续业务。"));
    EXPECT_EQ(Column(QStringLiteral("SBZT"), QString::fromLatin1(seed::kOtherDomesticCar)), QStringLiteral("2"));
    // A natural person is stored with NSRSF 1, the value the rule tests treat as a person who
    // needs no agent.
    EXPECT_EQ(Column(QStringLiteral("NSRSF"), QString::fromLatin1(seed::kOtherDomesticCar)), QStringLiteral("1"));
}

// An edit after the calculation: the figures go and filing waits for a new one.
struct Edit {
    const char *name;
    // The edit made on a calculated window.
    std::function<void(QWidget *)> apply;
    // The reminder expected when filing right after the edit; it names the step the edit
    // invalidated.
    const char *refusal;
    // Reverts edits that would otherwise block recalculation; most edits need none.
    std::function<void(QWidget *)> undo = [](QWidget *) {};
};

class NewCarInvalidation : public NewCarWindow, public testing::WithParamInterface<Edit> {};

TEST_P(NewCarInvalidation, FilingIsRefusedUntilCalculatedAgain)
{
    LogInAsDealer();
    // Starts from a fully calculated window for the electric car.
    Tfrm_Cgssb_Zcsb *w = Calculated(seed::kElectricCar);
    ASSERT_TRUE(w->calculated());
    Said();
    GetParam().apply(w);
    EXPECT_FALSE(w->calculated());
    // The edit both clears the calculated state and resets the tax due to 0.00.
    EXPECT_EQ(Text(w, "edt_Ynse"), QStringLiteral("0.00"));
    Click(w, "btn_Sb");
    EXPECT_EQ(Said(), QStringList{QString::fromUtf8(GetParam().refusal)});
    // After undoing, the test repeats verification or lookup only if the edit withdrew it, then
    // recalculates. This shows no edit leaves the window unable to calculate again.
    GetParam().undo(w);
    if (!w->verified())
        VerifyPerson(w, kPerson, kPersonName);
    if (!w->vehicleFetched()) {
        Type(w, "edt_Clsbdm", QString::fromLatin1(seed::kElectricCar));
        Click(w, "btn_Tjsh");
    }
    Click(w, "btn_Js");
    EXPECT_TRUE(w->calculated()) << Said().join(QLatin1Char('|')).toStdString();
}

// A backspace in the price or a new invoice date only withdraws the calculation. A VIN edit
// withdraws the vehicle, and a buyer-name edit withdraws the verification. Switching the place
// abroad is undone afterwards, since abroad needs customs fields this declaration lacks.
INSTANTIATE_TEST_SUITE_P(AfterCalculation, NewCarInvalidation, testing::Values(
    Edit{"Price", [](QWidget *w) { QTest::keyClick(w->findChild<QLineEdit *>(QStringLiteral("edt_Bhsjg")), Qt::Key_Backspace); },
         "【计税】未完成，请先【计税】。"},
    Edit{"Vin", [](QWidget *w) { QTest::keyClick(w->findChild<QLineEdit *>(QStringLiteral("edt_Clsbdm")), Qt::Key_Backspace); },
         "请先【获取车辆信息】。"},
    Edit{"Place", [](QWidget *w) { w->findChild<QRadioButton *>(QStringLiteral("rb_Jw"))->click(); },
         "【计税】未完成，请先【计税】。", [](QWidget *w) { w->findChild<QRadioButton *>(QStringLiteral("rb_Jn"))->click(); }},
    Edit{"InvoiceDate", [](QWidget *w) { w->findChild<QDateEdit *>(QStringLiteral("dtpckr_Fpkjrq"))->setDate(QDate(2026, 3, 9)); },
         "【计税】未完成，请先【计税】。"},
    Edit{"BuyerName", [](QWidget *w) { QTest::keyClick(w->findChild<QLineEdit *>(QStringLiteral("edt_Nsrmc")), Qt::Key_Backspace); },
         "请先进行【身份验证】。"}),
    [](const testing::TestParamInfo<Edit> &info) { return std::string(info.param.name); });

// A new-energy passenger car invoiced in 2026 is no longer exempt but taxed
// at half: the server knows the vehicle, the user chooses nothing.
TEST_F(NewCarWindow, NewEnergyCarOf2026IsHalvedByTheServerWithoutAChoice)
{
    LogInAsDealer();
    Tfrm_Cgssb_Zcsb *w = Calculated(seed::kElectricCar);
    // The server decides the halving, so the condition box stays hidden.
    EXPECT_FALSE(Control<QComboBox>(w, "cbb_Mjtj")->isVisibleTo(w));
    // From Calculated's 100000.00 price: tax due 10000.00, half of it relieved and half payable.
    EXPECT_EQ(Text(w, "edt_Ynse"), QStringLiteral("10000.00"));
    EXPECT_EQ(Text(w, "edt_Mjse"), QStringLiteral("5000.00"));
    EXPECT_EQ(Text(w, "edt_Yjjhj"), QStringLiteral("5000.00"));
}

TEST_F(NewCarWindow, SavingAsksBeforeOverwritingAndNeverTouchesAFiledRow)
{
    LogInAsDealer();
    Tfrm_Cgssb_Zcsb *w = Open();
    const QString vin = QString::fromLatin1(seed::kImportedCar);
    // Saving needs none of the server steps.
    Choose(w, "cbb_IDType", QStringLiteral("居民身份证"));
    Type(w, "edt_IDNum", kPerson);
    Type(w, "edt_Lxdh", QStringLiteral("13800000001"));
    Type(w, "edt_Clsbdm", vin);
    // Index 1 picks an origin so the save list's origin rule passes.
    Control<QComboBox>(w, "cbb_Cdsx")->setCurrentIndex(1);
    EnterInvoice(w, QStringLiteral("00012345"), QStringLiteral("100.00"), QDate(2026, 3, 10));
    // 113.03 is three fen above 100.00 × 1.13 = 113.00, so saving is refused with focus on this
    // box; 113.02 is within two fen and saves.
    Type(w, "edt_hsjg", QStringLiteral("113.03"));
    Click(w, "btn_Save");
    EXPECT_EQ(dialogs->lastFocus(), Control<QLineEdit>(w, "edt_hsjg"));
    EXPECT_EQ(Said(), QStringList{QStringLiteral("机动车销售统一发票含税价格是不含税价格乘以1.13，允许2分钱误差")});
    Type(w, "edt_hsjg", QStringLiteral("113.02"));
    Click(w, "btn_Save");
    EXPECT_EQ(Said(), QStringList{QStringLiteral("保存成功。")});

    // Changing the price recomputes the price with tax, which is stored as 226.00 = 200.00 × 1.13
    // once the overwrite question is answered yes.
    Type(w, "edt_Bhsjg", QStringLiteral("200.00"));
    dialogs->answerNext(true);
    Click(w, "btn_Save");
    EXPECT_EQ(Said(), (QStringList{QStringLiteral("该车辆信息已存在，是否覆盖数据？"), QStringLiteral("保存成功。")}));
    EXPECT_EQ(ShellTest::Column(QStringLiteral("Select FPXX_JDCHSJG From cgs_cgssbb")), QStringList{QStringLiteral("226.00")});

    // Marking the row filed directly makes the next save refuse without touching the stored price.
    Exec(QStringLiteral("Update cgs_cgssbb set SBZT = '2'"));
    Click(w, "btn_Save");
    EXPECT_EQ(Said(), QStringList{QStringLiteral("该车辆已经申报成功，不能修改。")});
    EXPECT_EQ(ShellTest::Column(QStringLiteral("Select FPXX_JDCHSJG From cgs_cgssbb")), QStringList{QStringLiteral("226.00")});
}

TEST_F(NewCarWindow, TwoOpenWindowsEachSendTheBuyerTheyVerified)
{
    LogInAsDealer();
    Tfrm_Cgssb_Zcsb *first = Open("N_Zcsb");
    VerifyPerson(first, kPerson, kPersonName);
    // The full-process menu item opens a separate window whose hall box is disabled at its first
    // entry.
    Tfrm_Cgssb_Zcsb *second = Open("N_Zcsb_qlc");
    ASSERT_NE(first, second);
    EXPECT_EQ(second->windowTitle(), QStringLiteral("车辆购置税新车申报(全流程)"));
    EXPECT_FALSE(Control<QComboBox>(second, "cbb_Bsdt")->isEnabled());
    EXPECT_EQ(Control<QComboBox>(second, "cbb_Bsdt")->currentIndex(), 0);
    VerifyPerson(second, kOtherPerson, kOtherPersonName);
    EXPECT_EQ(Said().size(), 2);

    Type(first, "edt_Clsbdm", QString::fromLatin1(seed::kDomesticCar));
    Click(first, "btn_Tjsh");
    const QString lookup = Request(kPerson);
    // The lookup from the first window carries only its own buyer's number, although the second
    // window verified another person in between.
    EXPECT_TRUE(lookup.contains(QStringLiteral("<sfzjhm>") + kPerson + QStringLiteral("</sfzjhm>"))) << lookup.toStdString();
    EXPECT_FALSE(lookup.contains(kOtherPerson));
    EXPECT_EQ(first->verifiedBuyer().sfzjhm, kPerson);
    EXPECT_EQ(second->verifiedBuyer().sfzjhm, kOtherPerson);
}

TEST_F(NewCarWindow, AcceptedFilingTheDatabaseRefusedIsKeptFiledAndStoredLater)
{
    LogInAsDealer();
    Tfrm_Cgssb_Zcsb *w = Calculated(seed::kDomesticCar);
    Click(w, "btn_Save");
    Said();
    // The row can be read but not marked filed.
    Exec(QStringLiteral("Create trigger refuse_filing before update on cgs_cgssbb when new.SBZT = '2' "
                        "begin select raise(abort, 'disk full'); end"));
    dialogs->answerNext(true);    // try again: still refused
    dialogs->answerNext(false);   // stop asking
    Click(w, "btn_Sb");
    const QStringList said = Said();
    // Four messages are expected: the server's success, the refusal and the same refusal after the
    // retry, then a closing notice that the record is not yet stored.
    ASSERT_EQ(said.size(), 4) << said.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(said[0], QStringLiteral("申报成功，请打印车购税纳税申报表至选定办税服务厅办理后续业务。"));
    EXPECT_TRUE(said[1].startsWith(QStringLiteral("申报已被税务机关受理，但申报记录未能保存到本机数据库")));
    EXPECT_EQ(said[2], said[1]);
    EXPECT_TRUE(said[3].startsWith(QStringLiteral("申报已受理，申报记录尚未保存到本机")));
    // The window still treats the declaration as filed and locks filing, while the row stays at 1.
    EXPECT_TRUE(w->filed());
    EXPECT_FALSE(Control<QPushButton>(w, "btn_Sb")->isEnabled());
    EXPECT_EQ(Column(QStringLiteral("SBZT"), QString::fromLatin1(seed::kDomesticCar)), QStringLiteral("1"));

    Exec(QStringLiteral("Drop trigger refuse_filing"));
    WhenModalShown([](QWidget *dialog) { static_cast<QDialog *>(dialog)->reject(); });
    // With the trigger gone, printing stores the pending filing without any message, even though
    // the form dialog is rejected, and the row becomes 2.
    Click(w, "btn_Print");
    EXPECT_EQ(Said(), QStringList());
    EXPECT_EQ(Column(QStringLiteral("SBZT"), QString::fromLatin1(seed::kDomesticCar)), QStringLiteral("2"));
}

TEST_F(NewCarWindow, StoredDeclarationOpensReadOnlyWhenFiledAndEditableOtherwise)
{
    LogInAsDealer();
    Tfrm_Cgssb_Zcsb *w = Open();
    TWssbxx record;
    record.SBZT = QStringLiteral("2");
    record.GCR_SFZJZL = QStringLiteral("201");
    record.GCR_SFZJHM = kPerson;
    record.FSZL_CLSBDM = QString::fromLatin1(seed::kDomesticCar);
    // GZDSX 2 selects the abroad place, so the invoice number box is hidden on display.
    record.FSZL_GZDSX = QStringLiteral("2");
    record.FPXX_JDCBHSJG = QStringLiteral("100.00");
    record.FPXX_JDCHSJG = QStringLiteral("117.00");   // stored with the old factor: kept as stored
    record.SLSWJGMC = kHallName;
    w->ShowDeclaration(record);
    EXPECT_TRUE(w->filed());
    // A stored price with tax is shown as stored, not recomputed with the current factor.
    EXPECT_EQ(Text(w, "edt_hsjg"), QStringLiteral("117.00"));
    EXPECT_TRUE(Control<QRadioButton>(w, "rb_Jw")->isChecked());
    EXPECT_FALSE(Control<QLineEdit>(w, "edt_Fphm")->isVisibleTo(w));
    EXPECT_FALSE(Control<QDateEdit>(w, "dtpckr_Xjrq")->isVisibleTo(w));   // no deadline stored
    for (const char *locked : {"btn_Reset", "btn_Save", "btn_Js", "btn_Sb", "pnl_Clxx", "cbb_Bsdt"})
        EXPECT_FALSE(Control<QWidget>(w, locked)->isEnabled()) << locked;
    EXPECT_TRUE(Control<QPushButton>(w, "btn_Print")->isEnabled());

    // The same record unfiled opens editable, but the server steps are not restored, so filing
    // first asks for verification.
    record.SBZT = QStringLiteral("1");
    w->ShowDeclaration(record);
    EXPECT_FALSE(w->filed());
    EXPECT_TRUE(Control<QPushButton>(w, "btn_Save")->isEnabled());
    Click(w, "btn_Sb");
    EXPECT_EQ(Said(), QStringList{QStringLiteral("请先进行【身份验证】。")});
}

TEST_F(NewCarWindow, EveryControlCarriesItsCaptionForAssistiveTechnology)
{
    LogInAsDealer();
    Tfrm_Cgssb_Zcsb *w = Open();
    ExpectCaptionsOnInputs(w);
    // 20 characters fits a digital invoice number, and 17 fits a VIN.
    EXPECT_EQ(Control<QLineEdit>(w, "edt_Fphm")->maxLength(), 20);   // a digital invoice number
    EXPECT_EQ(Control<QLineEdit>(w, "edt_Clsbdm")->maxLength(), 17);
}

} // namespace
} // namespace vpt::test
