// The reference-data windows driven through their widgets: the walk of a
// new dealer from registration to a declaration window that may open, and
// the mends (default agent by row, downloads and invoice codes that keep
// the old rows on a failure, the hall download that keeps the default, the
// basic information that only updates the logged-in dealer's row).
#include "app/session/CheckDefaults.h"
#include "app/session/SessionContext.h"
#include "app/shell/TfrmCgssb.h"
#include "app/shell/Tfrmlogin.h"
#include "refdata/reference/BasicInfo.h"
#include "refdata/reference/Tfrm_Jbxx_Jxsxxsz.h"
#include "refdata/reference/Tfrm_JbxxBsdt.h"
#include "refdata/reference/Tfrm_JbxxDlrXxsz.h"
#include "refdata/reference/Tfrm_JbxxJbr.h"
#include "refdata/reference/Tfrm_fpdmsz.h"
#include "refdata/registration/TfrmAgencyReg.h"
#include "refdata/tests/RefdataFixture.h"
#include "store/db/Database.h"
#include "store/util/TextFile.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QTreeWidget>

namespace vpt::test {
namespace {

// The same password is used to register the dealer and then to log in.
const QString kPassword = QStringLiteral("Dealer#2026");
// The plain dealer's number, used by tests that write the dealer's rows directly.
const QString kDealer = QString::fromLatin1(seed::kPlainDealer.nsrsbh);

// Selects the top-level item `row` of the window's listv3 tree, and fails when the list has no
// more than `row` items.
void SelectRow(QWidget *window, int row)
{
    auto *list = Control<QTreeWidget>(window, "listv3");
    ASSERT_GT(list->topLevelItemCount(), row);
    list->setCurrentItem(list->topLevelItem(row));
}

// Adds the main window that menu items open windows in; TearDown closes and deletes it before the
// sandbox is torn down.
class ReferenceTest : public SandboxTest {
protected:
    void TearDown() override
    {
        // QPointer is null once the window has been destroyed elsewhere, and delete on null does
        // nothing.
        if (main)
            main->close();
        delete main;
        SandboxTest::TearDown();
    }

    // The main window of the logged-in account, and the window a menu item
    // opened in it.
    template <class W>
    W *OpenFromMenu(const char *item)
    {
        // The main window is created on the first call of a test and reused by later calls.
        if (!main) {
            main = new TfrmCgssb([] { return false; });
            main->show();
        }
        main->menuItem(QString::fromLatin1(item))->trigger();
        // The window that was opened must be the active, maximized MDI sub-window; qobject_cast
        // gives null if its widget is not a W.
        QMdiSubWindow *frame = main->mdiArea()->activeSubWindow();
        EXPECT_NE(frame, nullptr);
        EXPECT_TRUE(frame && frame->isMaximized());
        return frame ? qobject_cast<W *>(frame->widget()) : nullptr;
    }

    // Registers the seed dealer through the dealer window, and expects only the success message;
    // the message list is then cleared, so later checks start empty.
    void RegisterDealer(const seed::Dealer &dealer)
    {
        TfrmAgencyReg window;
        window.show();
        Type(Control(&window, "edt_Nsrsbh"), QString::fromLatin1(dealer.nsrsbh));
        Type(Control(&window, "edt_Name"), QString::fromUtf8(dealer.nsrmc));
        Type(Control(&window, "edt_Password"), kPassword);
        Type(Control(&window, "edt_ConfirmPassword"), kPassword);
        Type(Control(&window, "edtsqm"), QString::fromLatin1(dealer.authCode));
        Click(Control(&window, "btn_Confirm"));
        ASSERT_EQ(dialogs->messages(), QStringList{"注册成功。"});
        dialogs->clear();
    }

    // Logs in with the dealer type, the number and kPassword; on refusal, the last message shown
    // is printed.
    void LogIn(const seed::Dealer &dealer)
    {
        Tfrmlogin login;
        login.show();
        Choose(Control(&login, "cbb_IDType"), QStringLiteral("经销商"));
        Choose(Control(&login, "cbb_IDNum"), QString::fromLatin1(dealer.nsrsbh));
        Type(Control(&login, "edt_LoginPassword"), kPassword);
        Click(Control(&login, "btn_Login"));
        ASSERT_EQ(login.result(), int(QDialog::Accepted)) << dialogs->lastMessage().toStdString();
        ASSERT_EQ(session().NSRSBH, QString::fromLatin1(dealer.nsrsbh));
    }

    // Clicks `button` and expects exactly `message` to be shown.
    void ClickExpecting(QWidget *window, const char *button, const QString &message)
    {
        // The list is cleared first, so only the messages this click shows are compared.
        dialogs->clear();
        Click(Control(window, button));
        EXPECT_EQ(dialogs->messages(), QStringList{message}) << button;
    }

    QPointer<TfrmCgssb> main;
};

// The parameter picks digital invoices (true) or a paper invoice code (false).
class NewDealerWalk : public ReferenceTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NewDealerWalk, FromRegistrationToADeclarationWindowThatMayOpen)
{
    const bool digitalInvoices = GetParam();
    const seed::Dealer &dealer = seed::kFullProcessDealer;
    RegisterDealer(dealer);
    LogIn(dealer);
    // Before any defaults are set, the check fails and names the missing default hall.
    EXPECT_FALSE(CheckDefaults("N"));
    EXPECT_EQ(dialogs->lastMessage(), QStringLiteral("您没有设置默认办税大厅，请先到【办税服务大厅管理】设置默认办税大厅。"));

    auto *halls = OpenFromMenu<Tfrm_JbxxBsdt>("N_Bsdt");
    ASSERT_NE(halls, nullptr);
    ClickExpecting(halls, "btn_DownDlrInfo", QStringLiteral("办税大厅信息获取成功。"));
    ASSERT_GT(Control<QTreeWidget>(halls, "listv3")->topLevelItemCount(), 0);
    SelectRow(halls, 0);
    ClickExpecting(halls, "btn_Mr", QStringLiteral("设置成功。"));
    EXPECT_FALSE(session().swjgdm.isEmpty());
    // Exactly one hall row is marked as the default, and it is the one now in the session.
    EXPECT_EQ(Rows("Select swjgdm From cgs_bsfwt Where mrbs = '1'"), QStringList{session().swjgdm});

    auto *agents = OpenFromMenu<Tfrm_JbxxDlrXxsz>("N_Dlrxxgl");
    ASSERT_NE(agents, nullptr);
    ClickExpecting(agents, "btn_DownDlrInfo", QStringLiteral("代理人信息下载成功。"));
    auto *agentList = Control<QTreeWidget>(agents, "listv3");
    // At least two agents are needed, so choosing row 1 shows that the chosen row, not the first,
    // becomes the default.
    ASSERT_GE(agentList->topLevelItemCount(), 2);
    // Column 1 of a row holds the agent's name.
    const QString chosen = agentList->topLevelItem(1)->text(1);
    SelectRow(agents, 1);
    ClickExpecting(agents, "btn_Mr", QStringLiteral("设置默认代理人成功。"));
    EXPECT_EQ(Rows("Select dlrmc From cgs_dlrxxb Where mrbz = 'Y'"), QStringList{chosen});
    // After the default is set, the first row of the list shows the default mark in column 3.
    EXPECT_EQ(agentList->topLevelItem(0)->text(3), QStringLiteral("是"));

    auto *handlers = OpenFromMenu<Tfrm_JbxxJbr>("N_Jbr");
    ASSERT_NE(handlers, nullptr);
    Type(Control(handlers, "edt_Dlrmc"), QString::fromUtf8(seed::kRegisteredPerson.xm));
    Type(Control(handlers, "edt1"), QStringLiteral("010-65123456"));
    Choose(Control(handlers, "cbb_IDType"), QStringLiteral("居民身份证"));
    Type(Control(handlers, "edt_Sfzjhm"), QString::fromLatin1(seed::kRegisteredPerson.sfzjhm));
    // The handler is added first, then row 0 is made the default.
    ClickExpecting(handlers, "btn1", QStringLiteral("增加成功。"));
    SelectRow(handlers, 0);
    ClickExpecting(handlers, "btn_Mr", QStringLiteral("设置成功。"));

    auto *invoice = OpenFromMenu<Tfrm_fpdmsz>("N_Fpdmsz");
    ASSERT_NE(invoice, nullptr);
    // With digital invoices the code box is disabled, and the stored code is empty.
    if (digitalInvoices) {
        Click(Control(invoice, "rb_Sdfp"));
        EXPECT_FALSE(Control(invoice, "edt_fpdm")->isEnabled());
    } else {
        Type(Control(invoice, "edt_fpdm"), QStringLiteral("011002500111"));
    }
    ClickExpecting(invoice, "btn_Mr", QStringLiteral("设置成功。"));
    // cgs_fpdm holds exactly one row afterwards: an empty code, or the typed paper code.
    EXPECT_EQ(Rows("Select fpdm From cgs_fpdm"), QStringList{digitalInvoices ? QString() : QStringLiteral("011002500111")});

    dialogs->clear();
    // With hall, agent, handler and invoice code set, the check passes and shows no message.
    EXPECT_TRUE(CheckDefaults("N"));
    EXPECT_EQ(dialogs->messages(), QStringList());
}

// The two runs are named DigitalInvoices and PaperInvoiceCode.
INSTANTIATE_TEST_SUITE_P(Invoices, NewDealerWalk, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "DigitalInvoices" : "PaperInvoiceCode"; });

TEST_F(ReferenceTest, HallDownloadKeepsASurvivingDefaultAndRollsBackOnAFailure)
{
    // Fills the session directly, so no registration or login window is needed.
    LogInAs("2", QString::fromLatin1(seed::kPlainDealer.nsrsbh), QString::fromLatin1(seed::kPlainDealer.djxh));
    // A hall that the server does not list; a download removes it from the table.
    Exec("Insert into cgs_bsfwt (swjgdm, swjgmc, mrbs) values ('GONE', '已撤销的大厅', '0')");
    auto *halls = OpenFromMenu<Tfrm_JbxxBsdt>("N_Bsdt");
    ASSERT_NE(halls, nullptr);
    ClickExpecting(halls, "btn_DownDlrInfo", QStringLiteral("办税大厅信息获取成功。"));
    const QStringList downloaded = Rows("Select swjgdm From cgs_bsfwt Order by ID");
    // At least two halls are needed, so row 1 exists and is not the first.
    ASSERT_GE(downloaded.size(), 2);
    EXPECT_FALSE(downloaded.contains("GONE"));
    SelectRow(halls, 1);
    ClickExpecting(halls, "btn_Mr", QStringLiteral("设置成功。"));
    const QString chosen = session().swjgdm;

    // A second download keeps the chosen hall as the only default, and the list shows it in its
    // first row, in column 4.
    ClickExpecting(halls, "btn_DownDlrInfo", QStringLiteral("办税大厅信息获取成功。"));
    EXPECT_EQ(Rows("Select swjgdm From cgs_bsfwt Where mrbs = '1'"), QStringList{chosen});
    EXPECT_EQ(Control<QTreeWidget>(halls, "listv3")->topLevelItem(0)->text(4), QStringLiteral("是"));

    // A failure half-way through the new list leaves the old one whole.
    const QStringList before = Rows("Select swjgdm, mrbs From cgs_bsfwt Order by swjgdm");
    // The trigger aborts only the insert of the last downloaded hall, so the download fails after
    // its earlier inserts; the unchanged table shows that the whole replacement was rolled back.
    Exec("CREATE TRIGGER refuse_last BEFORE INSERT ON cgs_bsfwt WHEN NEW.swjgdm = " + SqlQuote(downloaded.last())
         + " BEGIN SELECT RAISE(ABORT, 'injected'); END");
    // A database failure shows this message.
    ClickExpecting(halls, "btn_DownDlrInfo", QStringLiteral("数据库连接失败。"));
    EXPECT_EQ(Rows("Select swjgdm, mrbs From cgs_bsfwt Order by swjgdm"), before);
}

TEST_F(RefdataTest, DefaultAgentIsTheChosenRowEvenWhenAnotherHasTheSameName)
{
    // Fills the session directly; the rows are inserted before the window opens, so the window
    // lists them.
    LogInAs("2", kDealer);
    for (const char *address : {"上海市浦东新区一号", "上海市浦东新区二号"})
        Exec(QStringLiteral("Insert into cgs_dlrxxb (nsrsbh, dlrmc, dlrdz, mrbz) values (%1, '刘洋', '%2', 'N')")
                 .arg(SqlQuote(kDealer), QString::fromUtf8(address)));
    Tfrm_JbxxDlrXxsz window;
    window.show();
    // Both rows carry the same agent name, so selecting row 1 shows that the default is set by
    // row, not by name.
    SelectRow(&window, 1);
    Click(Control(&window, "btn_Mr"));
    EXPECT_EQ(dialogs->messages(), QStringList{"设置默认代理人成功。"});
    // Ordered by ID, the rows come back in insertion order: only the second address gets 'Y'.
    EXPECT_EQ(Rows("Select dlrdz, mrbz From cgs_dlrxxb Order by ID"),
              (QStringList{QStringLiteral("上海市浦东新区一号|N"), QStringLiteral("上海市浦东新区二号|Y")}));
    window.close();
}

TEST_F(RefdataTest, InvoiceCodeOfElevenDigitsIsRefusedAndAFailedReplacementKeepsTheOldCode)
{
    LogInAs("2", kDealer);
    Exec("Insert into cgs_fpdm (nsrsbh, fpdm) values (" + SqlQuote(kDealer) + ", '011002500111')");
    Tfrm_fpdmsz window;
    window.show();
    EXPECT_EQ(Control<QLabel>(&window, "lbl_Current")->text(), QStringLiteral("当前默认发票代码：011002500111"));
    auto *code = Control<QLineEdit>(&window, "edt_fpdm");
    // The box drops the 'x', which leaves 11 digits; the save is refused for its length.
    Type(code, QStringLiteral("0310025001x1"));
    EXPECT_EQ(code->text(), QStringLiteral("03100250011"));
    Click(Control(&window, "btn_Mr"));
    EXPECT_EQ(dialogs->messages(), QStringList{"发票代码必须为12位。"});
    // Typing "29" after those 11 digits adds the '2', which makes 12; the '9' is refused because
    // the box takes no more than 12.
    Type(code, QStringLiteral("29"));
    EXPECT_EQ(code->text(), QStringLiteral("031002500112"));

    // The trigger refuses every insert into cgs_fpdm, so saving with the Return key fails, and the
    // old code is kept.
    Exec("CREATE TRIGGER refuse_code BEFORE INSERT ON cgs_fpdm BEGIN SELECT RAISE(ABORT, 'injected'); END");
    dialogs->clear();
    QTest::keyClick(code, Qt::Key_Return);
    EXPECT_EQ(dialogs->messages(), QStringList{"数据库连接失败。"});
    EXPECT_EQ(Rows("Select fpdm From cgs_fpdm"), QStringList{"011002500111"});
    window.close();
}

TEST_F(RefdataTest, DealerProfileSavesTheDealersContactAndIsReadOnlyForOthers)
{
    const QString dealer = kDealer;
    AddAccount("2", dealer, "x");
    // The window shows the names the code lists give for these industry and registration-type
    // codes.
    Exec("Update cgs_nsrjbxx Set HYDM = '5261', DJZCLX = '173', LXDH = '021-1' Where NSRSBH = " + SqlQuote(dealer));
    LogInAs("2", dealer);
    {
        Tfrm_Jbxx_Jxsxxsz window;
        window.show();
        EXPECT_EQ(Control<QLineEdit>(&window, "edtSSHY")->text(), QStringLiteral("汽车新车零售"));
        EXPECT_EQ(Control<QLineEdit>(&window, "edtZcLxmc")->text(), QStringLiteral("私营有限责任公司"));
        Type(Control(&window, "edtyydz"), QStringLiteral("上海市浦东新区世纪大道1号"));
        auto *phone = Control<QLineEdit>(&window, "edtlxdh");
        phone->clear();
        // The 'a' is dropped on typing, so the stored phone number is "021-68888888".
        Type(phone, QStringLiteral("021-6888a8888"));
        Click(Control(&window, "btnSave"));
        EXPECT_EQ(dialogs->messages(), QStringList{"保存成功。"});
        EXPECT_EQ(Rows("Select LXDH, LXDZ From cgs_nsrjbxx"), QStringList{QStringLiteral("021-68888888|上海市浦东新区世纪大道1号")});
        window.close();
    }
    // A natural person sees the profile with saving disabled and no taxpayer number.
    LogInAs("1", QString::fromLatin1(seed::kRegisteredPerson.sfzjhm));
    Tfrm_Jbxx_Jxsxxsz window;
    window.show();
    EXPECT_FALSE(Control(&window, "btnSave")->isEnabled());
    EXPECT_TRUE(Control<QLineEdit>(&window, "edtnsrsbh")->text().isEmpty());
    window.close();
}

TEST_F(RefdataTest, BasicInformationUpdatesOnlyTheLoggedInDealersRowAndKeepsWhatTheAnswerLacks)
{
    const QString dealer = kDealer;
    AddAccount("2", dealer, "x", "", "N");
    Exec("Update cgs_nsrjbxx Set LXDH = '021-1', KHYH = '老银行' Where NSRSBH = " + SqlQuote(dealer));
    LogInAs("2", dealer);
    // Writes an answer file in the application directory with the given NSRSBH and the extra
    // elements in `rest`.
    auto answer = [&](const QString &number, const QString &rest) {
        const QString file = AppDir() + "taxML_TY06_answer.xml";
        EXPECT_TRUE(WriteTextFile(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><taxML><NSRSBH>" + number
                                            + "</NSRSBH>" + rest + "</taxML>"));
        return file;
    };
    const QString before = Rows("Select * From cgs_nsrjbxx").join('\n');
    // An answer for another dealer's number is refused: it gives no full-process mark and leaves
    // every row unchanged.
    const BasicInfoImport other = ImportBasicInfoFile(answer(QString::fromLatin1(seed::kFullProcessDealer.nsrsbh), "<DJXH>1</DJXH><QLCBZ>Y</QLCBZ>"));
    EXPECT_EQ(other.result, BasicInfoResult::OtherTaxpayer);
    EXPECT_FALSE(other.fullProcess.has_value());
    // An answer with the dealer's own number but no DJXH is refused the same way.
    EXPECT_EQ(ImportBasicInfoFile(answer(dealer, "<QLCBZ>Y</QLCBZ>")).result, BasicInfoResult::OtherTaxpayer);
    EXPECT_EQ(Rows("Select * From cgs_nsrjbxx").join('\n'), before);

    // The own answer replaces DJXH and KHYH and sets QLCBZ, while LXDH, absent from the answer,
    // keeps its old value.
    const BasicInfoImport own = ImportBasicInfoFile(answer(dealer, "<DJXH>D2</DJXH><KHYH>新银行</KHYH><QLCBZ>Y</QLCBZ>"));
    EXPECT_EQ(own.result, BasicInfoResult::Updated);
    EXPECT_EQ(own.fullProcess, std::optional<bool>(true));
    EXPECT_EQ(Rows("Select DJXH, KHYH, LXDH, QLCBZ From cgs_nsrjbxx"), QStringList{QStringLiteral("D2|新银行|021-1|Y")});
}

// The parameter points at one seed dealer, either a full-process dealer or a plain one.
class BasicInfoDownload : public ReferenceTest, public ::testing::WithParamInterface<const seed::Dealer *> {};

TEST_P(BasicInfoDownload, ShowsOrHidesTheFullProcessItemsByTheDealersMark)
{
    const seed::Dealer &dealer = *GetParam();
    RegisterDealer(dealer);
    LogIn(dealer);
    // The mark stored at registration is turned round, so only the download
    // can set the items right.
    session().QLCBZ = dealer.fullProcess ? QStringLiteral("N") : QStringLiteral("Y");
    // The main window is built after the mark is flipped, so its menu starts out showing the wrong
    // items, as the next assertion checks.
    main = new TfrmCgssb([] { return false; });
    main->show();
    ASSERT_EQ(main->menuItem("tbqlcsb")->isVisible(), !dealer.fullProcess);
    dialogs->clear();
    // The download sets both menu items by the mark the server sends for this dealer.
    main->menuItem("N_DownJbxx")->trigger();
    EXPECT_EQ(dialogs->messages(), QStringList{"基本信息下载成功。"});
    EXPECT_EQ(main->menuItem("tbqlcsb")->isVisible(), dealer.fullProcess);
    EXPECT_EQ(main->menuItem("N_Dywszmxx")->isVisible(), dealer.fullProcess);
}

// The two runs are named FullProcess and Plain.
INSTANTIATE_TEST_SUITE_P(Dealers, BasicInfoDownload, ::testing::Values(&seed::kFullProcessDealer, &seed::kPlainDealer),
                         [](const auto &info) { return info.param->fullProcess ? "FullProcess" : "Plain"; });

} // namespace
} // namespace vpt::test
