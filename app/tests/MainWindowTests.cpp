// The main window: what the menus and toolbar offer to whom, the one routine
// that opens or activates child windows, the defaults check, re-login and
// the one-time clearing of the hall table.
#include "app/session/CheckDefaults.h"
#include "app/session/SessionContext.h"
#include "app/shell/TfrmCgssb.h"
#include "app/tests/AppTestSupport.h"
#include "exchange/VO3Dezo.h"
#include "query/certificate/Tfrm_Dywszm.h"
#include "query/status/DeclarationViewers.h"
#include "query/status/Tfrm_WssbCX.h"
#include "store/AppDirectory.h"
#include "store/db/Database.h"
#include "store/util/Ini.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QToolButton>

namespace vpt::test {
namespace {

// Stand-ins for the feature windows: a declaration with a hall box, a
// subclass of it (never matched by its base class) and a window that may
// refuse to close.
class DeclWindow : public TForm_MDIChild {
public:
    // The hall box starts at index 1, so LockHallBox's move to index 0 can be seen.
    DeclWindow()
    {
        auto *hall = new QComboBox(this);
        hall->setObjectName("cbb_Bsdt");
        hall->addItems({"第一大厅", "第二大厅"});
        hall->setCurrentIndex(1);
    }
};
class DeclSubWindow : public DeclWindow {};
class QrWindow : public TForm_MDIChild {
public:
    bool refuse = false;

protected:
    // Ignoring the close event keeps the window open, which is what the refusal tests rely on.
    void closeEvent(QCloseEvent *event) override
    {
        if (refuse)
            event->ignore();
        else
            TForm_MDIChild::closeEvent(event);
    }
};

class MainWindowTest : public ShellTest {
protected:
    void TearDown() override
    {
        // QPointer is null once the window was destroyed elsewhere, e.g. replaced by re-login, and
        // delete of null does nothing. The main window is deleted before the base check, so it is
        // not counted as a leftover.
        delete main.data();
        ShellTest::TearDown();
    }
    // The default LoginRunner declines every login.
    TfrmCgssb *Open(TfrmCgssb::LoginRunner login = [] { return false; })
    {
        main = new TfrmCgssb(std::move(login));
        main->show();
        // Let the toolbar lay out what the show sequence changed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return main;
    }
    // Buttons are checked with isVisibleTo(main). A name that is neither a button nor a menu item
    // records a failure and counts as hidden.
    bool Shown(const char *name) const
    {
        if (auto *button = main->findChild<QToolButton *>(QString::fromLatin1(name)))
            return button->isVisibleTo(main);
        QAction *item = main->menuItem(QString::fromLatin1(name));
        EXPECT_NE(item, nullptr) << name;
        return item && item->isVisible();
    }
    QPointer<TfrmCgssb> main;
};

struct VisibilityCase {
    const char *name;
    QString nsrsf;
    QString qlcbz;
    bool dealerItems;  // the reference-data items a natural person never sees
    bool fullProcess;  // the full-process button and the certificate item
};
void PrintTo(const VisibilityCase &c, std::ostream *os) { *os << c.name; }

class MenuVisibility : public MainWindowTest, public ::testing::WithParamInterface<VisibilityCase> {};

TEST_P(MenuVisibility, FollowsTaxpayerKindAndFullProcessFlag)
{
    const VisibilityCase &c = GetParam();
    session().NSRSF = c.nsrsf;
    session().QLCBZ = c.qlcbz;
    // NSRSF and QLCBZ are set before Open, which is when they are expected to take effect.
    Open();
    for (const char *name : {"N_Jxsxxgl", "N_Dlrxxgl", "N_Jbr", "N_Dydzjkpz", "N_DownJbxx"})
        EXPECT_EQ(Shown(name), c.dealerItems) << name;
    EXPECT_EQ(Shown("tbqlcsb"), c.fullProcess);
    EXPECT_EQ(Shown("N_Dywszmxx"), c.fullProcess);
    for (const char *name : {"TB_Bsxxgl", "ToolButton1", "btn_EWM", "btn_Query", "N_Bsdt", "N_Fpdmsz", "N_Zcsb",
                             "N_Cgsjk", "N_Relogin"})
        EXPECT_TRUE(Shown(name)) << name;
    // Hidden in every case, whatever the kind and flag.
    for (const char *name : {"N_Mssb", "N_Tssb", "N_Mssb_qlc", "N_Tssb_qlc"})
        EXPECT_FALSE(Shown(name)) << name;
}

// A natural person sees neither dealer nor full-process items even with flag Y; full process needs
// kind 2 and flag Y together.
INSTANTIATE_TEST_SUITE_P(
    Sessions, MenuVisibility,
    ::testing::Values(VisibilityCase{"NaturalPersonEvenWithFlag", "1", "Y", false, false},
                      VisibilityCase{"DealerWithFullProcess", "2", "Y", true, true},
                      VisibilityCase{"DealerWithoutFullProcess", "2", "N", true, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, MenusAndToolbarCarryTheirNamesAndCaptions)
{
    // A dealer with the flag, so every listed item and button is present.
    session().NSRSF = "2";
    session().QLCBZ = "Y";
    Open();
    EXPECT_EQ(main->windowTitle(), QStringLiteral("车购税申报"));
    const struct {
        const char *menu;
        const char *item;
        QString caption;
    } items[] = {
        {"ppmbsxxgl", "N_Jxsxxgl", "经销商信息管理"},      {"ppmbsxxgl", "N_Dlrxxgl", "代理人信息管理"},
        {"ppmbsxxgl", "N_Jbr", "经办人信息管理"},          {"ppmbsxxgl", "N_Bsdt", "办税服务大厅管理"},
        {"ppmbsxxgl", "N_Fpdmsz", "发票代码设置"},         {"ppmbsxxgl", "N_DownJbxx", "基本信息下载"},
        {"pmpwssbgl", "N_Zcsb", "车辆购置税新车申报"},     {"pmpwssbgl", "N_Mssb", "车辆购置税免税申报"},
        {"pmpwssbgl", "N_Tssb", "车辆购置税退税申报"},     {"pmpwssbgl", "N_Cgsjk", "车购税缴款"},
        {"pmpwssbgl", "N_Dydzjkpz", "打印电子缴款凭证"},   {"pmpqlcsbgl", "N_Zcsb_qlc", "车辆购置税新车申报"},
        {"pmpqlcsbgl", "N_Mssb_qlc", "车辆购置税免税申报"}, {"pmpqlcsbgl", "N_Tssb_qlc", "车辆购置税退税申报"},
        {"pmpqlcsbgl", "N_Cgsjk_qlc", "车购税缴款"},       {"pmpqlcsbgl", "N_Dydzjkpz_qlc", "打印电子缴款凭证"},
        {"pmpqlcsbgl", "N_Dywszmxx", "打印完税证明"},      {"N_System", "N_Relogin", "重新登陆"},
        {"N_Help", "N_About", "关于"},
    };
    for (const auto &it : items) {
        auto *menu = main->findChild<QMenu *>(QString::fromLatin1(it.menu));
        ASSERT_NE(menu, nullptr) << it.menu;
        QAction *action = main->menuItem(QString::fromLatin1(it.item));
        ASSERT_NE(action, nullptr) << it.item;
        // Each item must sit in its named menu, not merely exist.
        EXPECT_TRUE(menu->actions().contains(action)) << it.item;
        EXPECT_EQ(action->text(), it.caption) << it.item;
    }
    const struct {
        const char *name;
        QString caption;
    } buttons[] = {{"TB_Bsxxgl", "办税信息管理"}, {"ToolButton1", "网上申报管理"}, {"tbqlcsb", "全流程申报管理"},
                   {"btn_EWM", "二维码申报"},     {"btn_Query", "申报情况查询"}};
    // Starts at -1 so a button at x 0 passes; strictly rising x checks left-to-right order as
    // listed.
    int lastX = -1;
    for (const auto &b : buttons) {
        auto *button = main->findChild<QToolButton *>(QString::fromLatin1(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), b.caption);
        EXPECT_GT(button->x(), lastX) << b.name << " out of order";
        lastX = button->x();
    }
    EXPECT_EQ(main->findChild<QToolButton *>("ToolButton1")->toolTip(), QStringLiteral("创建新的申报表"));
}

TEST_F(MainWindowTest, OpenChildFormReusesOnlyAnExactMatch)
{
    Open();
    auto *first = OpenChildForm<DeclWindow>(main, "车辆购置税新车申报", MatchMode::ByClassAndCaption);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("车辆购置税新车申报"));
    // Another caption is another window; the same caption is the same one.
    auto *second = OpenChildForm<DeclWindow>(main, "车辆购置税新车申报(全流程)", MatchMode::ByClassAndCaption);
    EXPECT_NE(second, first);
    EXPECT_EQ(OpenChildForm<DeclWindow>(main, "车辆购置税新车申报", MatchMode::ByClassAndCaption), first);
    // A subclass never stands in for its base class.
    auto *sub = OpenChildForm<DeclSubWindow>(main, "子类", MatchMode::ByClass);
    // The cast lets pointers of different static types be compared.
    EXPECT_NE(static_cast<DeclWindow *>(sub), first);
    EXPECT_NE(static_cast<DeclWindow *>(sub), second);
    // By class, any caption matches and the caption stays as it was.
    auto *byClass = OpenChildForm<DeclWindow>(main, "别的标题", MatchMode::ByClass);
    // ByClass may return either existing DeclWindow. The three subwindows are first, second and
    // sub.
    EXPECT_TRUE(byClass == first || byClass == second);
    EXPECT_NE(byClass->windowTitle(), QStringLiteral("别的标题"));
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 3);
    EXPECT_EQ(main->mdiArea()->activeSubWindow()->widget(), byClass);

    // A minimised window comes back.
    auto *frame = qobject_cast<QMdiSubWindow *>(first->parentWidget());
    frame->showMinimized();
    EXPECT_EQ(OpenChildForm<DeclWindow>(main, "车辆购置税新车申报", MatchMode::ByClassAndCaption), first);
    EXPECT_FALSE(frame->isMinimized());
    EXPECT_EQ(main->mdiArea()->activeSubWindow(), frame);
}

TEST_F(MainWindowTest, QueryWindowsOpenMaximisedOneOfEach)
{
    Open();
    // Two clicks must leave a single query window.
    for (int twice = 0; twice < 2; ++twice)
        QTest::mouseClick(main->findChild<QToolButton *>("btn_Query"), Qt::LeftButton);
    ASSERT_EQ(main->mdiArea()->subWindowList().size(), 1);
    QMdiSubWindow *frame = main->mdiArea()->activeSubWindow();
    EXPECT_NE(qobject_cast<Tfrm_WssbCX *>(frame->widget()), nullptr);
    EXPECT_EQ(frame->widget()->windowTitle(), QStringLiteral("申报情况查询"));
    EXPECT_TRUE(frame->isMaximized());

    main->menuItem("N_Dywszmxx")->trigger();
    frame = main->mdiArea()->activeSubWindow();
    auto *certificate = qobject_cast<Tfrm_Dywszm *>(frame->widget());
    ASSERT_NE(certificate, nullptr);
    EXPECT_EQ(certificate->windowTitle(), QStringLiteral("打印完税证明信息"));
    // The item belongs to the full-process menu, so its window gets "Y". trigger works even though
    // this session hides the item.
    EXPECT_EQ(certificate->FullProcessFlag(), QStringLiteral("Y"));
    EXPECT_TRUE(frame->isMaximized());
    // The status query opens stored declarations of every kind in their window.
    for (const char *kind : {"1", "2", "3", "4"})
        EXPECT_NE(FindDeclarationViewer(QLatin1String(kind)), nullptr) << kind;
}

TEST_F(MainWindowTest, ClosingAChildFreesItAndCloseFirstOpenMayBeRefused)
{
    Open();
    QPointer<QrWindow> qr = OpenChildForm<QrWindow>(main, "车辆购置税二维码申报", MatchMode::ByClass);
    QPointer<DeclWindow> decl = OpenChildForm<DeclWindow>(main, "车辆购置税新车申报", MatchMode::ByClassAndCaption);
    qr->refuse = true;
    // A refused close keeps the window, even after deferred deletions are flushed.
    CloseFirstOpen<QrWindow>(main);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(qr.isNull());
    qr->refuse = false;
    CloseFirstOpen<QrWindow>(main);
    // Deletion is deferred, hence the wait; the DeclWindow is untouched.
    EXPECT_TRUE(WaitFor([&] { return qr.isNull(); }));
    EXPECT_FALSE(decl.isNull());
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
}

TEST_F(MainWindowTest, ClosingTheMainWindowAsksEveryChildFirst)
{
    Open();
    QPointer<DeclWindow> decl = OpenChildForm<DeclWindow>(main, "A", MatchMode::ByClass);
    QPointer<QrWindow> qr = OpenChildForm<QrWindow>(main, "B", MatchMode::ByClass);
    qr->refuse = true;
    // One refusing child makes the whole close fail and keeps the main window open.
    EXPECT_FALSE(main->close());
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(qr.isNull());
    qr->refuse = false;
    EXPECT_TRUE(main->close());
    EXPECT_TRUE(WaitFor([&] { return decl.isNull() && qr.isNull(); }));
}

TEST_F(MainWindowTest, DeclarationWindowsOpenOnlyWhenTheDefaultsAreThere)
{
    session().NSRSF = "2";
    session().NSRSBH = "DEALER1";
    Open();
    // A refusal leaves the open 2D-code window alone.
    QPointer<QrWindow> qr = OpenChildForm<QrWindow>(main, "车辆购置税二维码申报", MatchMode::ByClass);
    // The first template argument is the window to open and the second is the 2D-code window
    // closed when opening succeeds. On refusal it returns null and leaves the QR window.
    EXPECT_EQ((main->OpenDeclarationWindow<DeclWindow, QrWindow>("车辆购置税新车申报", "N")), nullptr);
    EXPECT_EQ(dialogs->lastMessage(),
              QStringLiteral("您没有设置默认办税大厅，请先到【办税服务大厅管理】设置默认办税大厅。"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(qr.isNull());
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);

    // Agent, handler and invoice rows exist for DEALER1, but no hall, so only flag "Y" passes the
    // check.
    Exec("Insert into cgs_dlrxxb (nsrsbh, dlrmc, mrbz) values ('DEALER1', '代理人', 'Y')");
    Exec("Insert into cgs_jbrxxb (nsrsbh, mrbs) values ('DEALER1', '1')");
    Exec("Insert into cgs_fpdm (nsrsbh, fpdm) values ('DEALER1', '133011920011')");
    // Full process needs no default hall; the window gets the flag and a
    // locked hall box on its first entry.
    auto *full = main->OpenDeclarationWindow<DeclWindow, QrWindow>("车辆购置税新车申报(全流程)", "Y");
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(WaitFor([&] { return qr.isNull(); }));
    // The QR window closed and the declaration opened, so one subwindow remains.
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 1);
    // The test calls LockHallBox itself; the expected result is index 0 and a disabled box.
    TfrmCgssb::LockHallBox(full);
    EXPECT_EQ(full->FullProcessFlag(), QStringLiteral("Y"));
    auto *hall = full->findChild<QComboBox *>("cbb_Bsdt");
    EXPECT_EQ(hall->currentIndex(), 0);
    EXPECT_FALSE(hall->isEnabled());
}

// The payment and deduction-query items open their window maximised, once
// per caption, and hand it the menu's full-process flag.
TEST_F(MainWindowTest, PaymentItemsOpenTheirWindowWithTheMenusFlag)
{
    session().NSRSF = "2";
    session().QLCBZ = "Y";
    Open();
    const struct {
        const char *item, *windowClass, *caption, *flag;
    } items[] = {{"N_Cgsjk", "vpt::Tfrm_CgsKkgl", "缴款", "N"},
                 {"N_Cgsjk_qlc", "vpt::Tfrm_CgsKkgl", "缴款(全流程)", "Y"},
                 {"N_Dydzjkpz", "vpt::Tfrm_CgsKkqkcx", "扣款情况查询", "N"},
                 {"N_Dydzjkpz_qlc", "vpt::Tfrm_CgsKkqkcx", "扣款情况查询(全流程)", "Y"}};
    // Flag "N" comes from the plain menu and "Y" from the _qlc items; class names include the
    // namespace.
    for (const auto &i : items) {
        main->menuItem(QString::fromLatin1(i.item))->trigger();
        QMdiSubWindow *frame = main->mdiArea()->activeSubWindow();
        ASSERT_NE(frame, nullptr) << i.item;
        auto *child = qobject_cast<TForm_MDIChild *>(frame->widget());
        ASSERT_NE(child, nullptr) << i.item;
        EXPECT_STREQ(child->metaObject()->className(), i.windowClass);
        EXPECT_EQ(child->windowTitle(), QString::fromUtf8(i.caption));
        EXPECT_EQ(child->FullProcessFlag(), QString::fromLatin1(i.flag));
        EXPECT_TRUE(frame->isMaximized()) << i.item;
    }
    // Once more: the open windows come to the front, none is added.
    main->menuItem("N_Cgsjk")->trigger();
    // Retriggering reuses the open window by caption, so the count stays at four.
    EXPECT_EQ(main->mdiArea()->subWindowList().size(), 4);
    EXPECT_EQ(main->mdiArea()->activeSubWindow()->widget()->windowTitle(), QStringLiteral("缴款"));
}

struct DefaultsCase {
    const char *name;
    QString nsrsf;
    QString flag;
    QStringList rows; // statements run before the check
    bool allowed;
    QString message;
};
void PrintTo(const DefaultsCase &c, std::ostream *os) { *os << c.name; }

class DefaultsCheck : public ShellTest, public ::testing::WithParamInterface<DefaultsCase> {};

// T1 is the session's NSRSBH; kOthersInvoice belongs to T2 and must not count.
const QString kHall = "Insert into cgs_bsfwt (swjgdm, mrbs) values ('133', '1')";
const QString kAgent = "Insert into cgs_dlrxxb (nsrsbh, mrbz) values ('T1', 'Y')";
const QString kHandler = "Insert into cgs_jbrxxb (nsrsbh, mrbs) values ('T1', '1')";
const QString kInvoice = "Insert into cgs_fpdm (nsrsbh, fpdm) values ('T1', '1330')";
const QString kOthersInvoice = "Insert into cgs_fpdm (nsrsbh, fpdm) values ('T2', '1330')";

TEST_P(DefaultsCheck, RefusesWithTheFirstMissingDefault)
{
    const DefaultsCase &c = GetParam();
    session().NSRSF = c.nsrsf;
    session().NSRSBH = "T1";
    for (const QString &row : c.rows)
        Exec(row);
    // Each case leaves out at most one default. A database error shows its message yet still
    // returns true.
    EXPECT_EQ(CheckDefaults(c.flag), c.allowed);
    EXPECT_EQ(dialogs->messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DefaultsCheck,
    ::testing::Values(
        DefaultsCase{"DealerComplete", "2", "N", {kHall, kAgent, kHandler, kInvoice}, true, {}},
        DefaultsCase{"NoHall", "2", "N", {kAgent, kHandler, kInvoice}, false,
                     "您没有设置默认办税大厅，请先到【办税服务大厅管理】设置默认办税大厅。"},
        DefaultsCase{"FullProcessNeedsNoHall", "2", "Y", {kAgent, kHandler, kInvoice}, true, {}},
        DefaultsCase{"DealerNoAgent", "2", "N", {kHall, kHandler, kInvoice}, false,
                     "您没有设置默认代理人，请先到【代理人信息管理】设置默认代理人。"},
        DefaultsCase{"DealerNoHandler", "2", "N", {kHall, kAgent, kInvoice}, false,
                     "您没有设置默认经办人，请先到【经办人信息管理】设置默认经办人。"},
        DefaultsCase{"DealerNoInvoice", "2", "N", {kHall, kAgent, kHandler, kOthersInvoice}, false,
                     "您没有设置默认发票代码，请先到【发票代码设置】设置默认发票代码。"},
        DefaultsCase{"PersonNeedsNoAgentOrHandler", "1", "N", {kHall, kInvoice}, true, {}},
        DefaultsCase{"PersonStillNeedsInvoice", "1", "N", {kHall}, false,
                     "您没有设置默认发票代码，请先到【发票代码设置】设置默认发票代码。"},
        DefaultsCase{"BrokenDatabaseLetsTheWindowOpen", "2", "N", {"Drop table cgs_bsfwt"}, true,
                     "数据库连接失败。"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, ReloginReplacesTheMainWindowAndClosesEveryChild)
{
    session().NSRSF = "2";
    session().NSRSBH = "FIRST";
    int logins = 0;
    bool accept = false;
    // Counts calls. When accepting, it turns the session into natural person SECOND; the comma
    // joins both assignments under the if.
    Open([&] {
        ++logins;
        if (accept)
            session().NSRSBH = "SECOND", session().NSRSF = "1";
        return accept;
    });
    QPointer<DeclWindow> a = OpenChildForm<DeclWindow>(main, "A", MatchMode::ByClass);
    QPointer<QrWindow> b = OpenChildForm<QrWindow>(main, "B", MatchMode::ByClass);
    // b refuses to close, yet it is destroyed on re-login because its owning main window is.
    b->refuse = true; // destroyed all the same: the owner goes

    // A cancelled login changes nothing.
    main->menuItem("N_Relogin")->trigger();
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(a.isNull());

    accept = true;
    QPointer<TfrmCgssb> old = main;
    TfrmCgssb *fresh = nullptr;
    // Connected before triggering so the replacement window is caught when it is announced.
    QObject::connect(main, &TfrmCgssb::replacedBy, [&](TfrmCgssb *w) { fresh = w; });
    main->menuItem("N_Relogin")->trigger();
    EXPECT_TRUE(WaitFor([&] { return old.isNull() && a.isNull() && b.isNull(); }));
    ASSERT_NE(fresh, nullptr);
    // main now points at the new window, so TearDown deletes it.
    main = fresh;
    EXPECT_TRUE(fresh->isVisible());
    EXPECT_TRUE(fresh->mdiArea()->subWindowList().isEmpty());
    EXPECT_FALSE(Shown("N_Jxsxxgl")); // now a natural person's window
    EXPECT_EQ(VisibleTopLevels(), QStringList{"vpt::TfrmCgssb"});
}

// The task component's first argument is the main window in charge: the
// first one, the one a re-login put in its place, none once it is gone.
TEST_F(MainWindowTest, TaskComponentIsHandedTheMainWindowInCharge)
{
    Open([] { return true; });
    EXPECT_NE(VO3Dezo::MainWindow(), nullptr);
    // winId is compared as void*; the handle must follow the window that Relogin returns.
    EXPECT_EQ(VO3Dezo::TaskInstance().windowHandle(), reinterpret_cast<void *>(main->winId()));

    QPointer<TfrmCgssb> old = main;
    main = old->Relogin();
    ASSERT_NE(main.data(), old.data());
    EXPECT_TRUE(WaitFor([&] { return old.isNull(); }));
    EXPECT_EQ(VO3Dezo::TaskInstance().windowHandle(), reinterpret_cast<void *>(main->winId()));

    delete main.data();
    // Deleting the main window clears the handle. ReleaseInstance keeps the instance from
    // outliving the test.
    EXPECT_EQ(VO3Dezo::TaskInstance().windowHandle(), nullptr);
    VO3Dezo::ReleaseInstance();
}

TEST_F(MainWindowTest, HallTableIsClearedOnceAndTheIniRemembersIt)
{
    // Clearing sets key qc008 in section bsdt to "1".
    const QString ini = appDirectory() + "Config/UserConfig.ini";
    AddHall("133", "旧大厅", "SJ", "1");
    Open();
    EXPECT_EQ(Column("Select swjgdm From cgs_bsfwt"), QStringList());
    EXPECT_EQ(ReadIniString(ini, "bsdt", "qc008"), QStringLiteral("1"));
    // Once the marker is set, a second Open keeps the hall added after it.
    delete main.data();

    AddHall("144", "新大厅", "SJ", "1");
    Open();
    EXPECT_EQ(Column("Select swjgdm From cgs_bsfwt"), QStringList{"144"});
    EXPECT_EQ(dialogs->messages(), QStringList());
}

// The marker is this workstation's; a shared server database would lose the
// halls of every workstation at each one's first start.
TEST_F(MainWindowTest, SharedDatabaseIsNeverClearedButTheIniRemembersIt)
{
    const QString ini = appDirectory() + "Config/UserConfig.ini";
    // No server listens there: any statement would fail and say so.
    SetConnectionString("DRIVER=QPSQL;HOST=127.0.0.1;PORT=1;DATABASE=vpt;USER=vpt");
    Open();
    EXPECT_EQ(dialogs->messages(), QStringList());
    EXPECT_EQ(ReadIniString(ini, "bsdt", "qc008"), QStringLiteral("1"));
}

TEST_F(MainWindowTest, FailedHallClearingIsTriedAgainNextTime)
{
    const QString ini = appDirectory() + "Config/UserConfig.ini";
    // Dropping the table makes the clearing fail: the message is shown, the window opens anyway,
    // and the marker stays empty so the next start tries again.
    Exec("Drop table cgs_bsfwt");
    Open();
    EXPECT_EQ(dialogs->messages(), QStringList{"数据库连接失败。"});
    EXPECT_TRUE(main->isVisible());
    EXPECT_EQ(ReadIniString(ini, "bsdt", "qc008"), QString());
}

} // namespace
} // namespace vpt::test
