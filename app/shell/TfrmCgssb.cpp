/*
 * Builds the main MDI window after a login: menus, a toolbar whose buttons pop those menus at the
 * cursor, and handlers that open the reference-data, query, payment and declaration windows as MDI
 * children. Each menu item and toolbar slot is registered by object name in items_, and later code
 * finds them only through that name. So the building order matters: menus first, then the toolbar,
 * then the connections. On each non-spontaneous show the window applies the account's menu
 * visibility and upgrades the schema. Closing it closes the children first, and a re-login
 * replaces it with a fresh instance.
 */
#include "app/shell/TfrmCgssb.h"

#include "app/kit/SkinArt.h"
#include "app/session/LoginAccounts.h"
#include "app/session/SessionContext.h"
#include "app/shell/Tfrmlogin.h"
#include "declare/window/Tfrm_Cgssb_Ewmsb.h"
#include "declare/window/Tfrm_Cgssb_Mssb.h"
#include "declare/window/Tfrm_Cgssb_Tssb.h"
#include "declare/window/Tfrm_Cgssb_Zcsb.h"
#include "exchange/VO3Dezo.h"
#include "query/certificate/Tfrm_Dywszm.h"
#include "query/payment/Tfrm_CgsKkgl.h"
#include "query/payment/Tfrm_CgsKkqkcx.h"
#include "query/status/DeclarationViewers.h"
#include "query/status/Tfrm_WssbCX.h"
#include "refdata/reference/BasicInfo.h"
#include "refdata/reference/Tfrm_Jbxx_Jxsxxsz.h"
#include "refdata/reference/Tfrm_JbxxBsdt.h"
#include "refdata/reference/Tfrm_JbxxDlrXxsz.h"
#include "refdata/reference/Tfrm_JbxxJbr.h"
#include "refdata/reference/Tfrm_fpdmsz.h"
#include "store/AppDirectory.h"
#include "store/db/Database.h"
#include "store/services/DialogService.h"
#include "store/util/Ini.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

namespace vpt {
namespace {

// The MDI area paints the background picture stretched over its whole size.
class BackdropArea : public QMdiArea {
public:
    using QMdiArea::QMdiArea;

protected:
    // The picture is rebuilt for the new viewport size at every resize, so it always matches the
    // visible area.
    void resizeEvent(QResizeEvent *event) override
    {
        setBackground(QBrush(art::mainBackground(viewport()->size())));
        QMdiArea::resizeEvent(event);
    }
};

// The workstation's own settings file, below the application folder.
QString userConfigFile() { return appDirectory() + QStringLiteral("Config/UserConfig.ini"); }

} // namespace

// The reference-data and query windows open maximised, one of each.
template <class T>
static T *OpenMaximized(TfrmCgssb *main, const QString &caption)
{
    T *window = OpenChildForm<T>(main, caption, MatchMode::ByClass);
    // Only a window that sits in a QMdiSubWindow frame is maximised; a null result from
    // OpenChildForm is passed straight back.
    if (window)
        if (auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
            frame->showMaximized();
    return window;
}

void RegisterReportControl(const QString &) {}

// Ties each declaration kind code to the window class and caption that display it.
void RegisterDeclarationViewers()
{
    SetDeclarationViewer(QString::fromLatin1(kSbzlNewCar), ViewIn<Tfrm_Cgssb_Zcsb>(QStringLiteral("车辆购置税新车申报")));
    SetDeclarationViewer(QString::fromLatin1(kSbzlExempt), ViewIn<Tfrm_Cgssb_Mssb>(QStringLiteral("车辆购置税免税申报")));
    SetDeclarationViewer(QString::fromLatin1(kSbzlRefund), ViewIn<Tfrm_Cgssb_Tssb>(QStringLiteral("车辆购置税退税申报")));
    SetDeclarationViewer(QString::fromLatin1(kSbzl2DCode), ViewIn<Tfrm_Cgssb_Ewmsb>(QStringLiteral("车辆购置税二维码申报")));
}

// An empty runner falls back to RunLogin, so runLogin_ is always callable.
TfrmCgssb::TfrmCgssb(LoginRunner runLogin, QWidget *parent)
    : QMainWindow(parent), runLogin_(runLogin ? std::move(runLogin) : LoginRunner(&RunLogin))
{
    setObjectName(QStringLiteral("TfrmCgssb"));
    setWindowTitle(QStringLiteral("车购税申报"));
    setWindowIcon(QIcon(art::appEmblem(64)));
    setFont(art::uiFont(13));
    resize(1200, 800);

    area_ = new BackdropArea(this);
    area_->setObjectName(QStringLiteral("mdiArea"));
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(area_);

    // Order matters: the toolbar connects the popup menus built here, and the connections below
    // look items up by name in items_, which must already hold them.
    buildMenus();
    buildToolBar();
    wireReferenceData();
    RegisterDeclarationViewers();

    // These items were added without a handler in buildMenus; each one pairs a caption with the
    // "N" or "Y" flag of its menu.
    connect(items_.value("N_Cgsjk"), &QAction::triggered, this, [this] {
        OpenFlaggedWindow<Tfrm_CgsKkgl>(QStringLiteral("缴款"), MatchMode::ByClassAndCaption, QStringLiteral("N"));
    });
    connect(items_.value("N_Cgsjk_qlc"), &QAction::triggered, this, [this] {
        OpenFlaggedWindow<Tfrm_CgsKkgl>(QStringLiteral("缴款(全流程)"), MatchMode::ByClassAndCaption, QStringLiteral("Y"));
    });
    connect(items_.value("N_Dydzjkpz"), &QAction::triggered, this, [this] {
        OpenFlaggedWindow<Tfrm_CgsKkqkcx>(QStringLiteral("扣款情况查询"), MatchMode::ByClassAndCaption, QStringLiteral("N"));
    });
    connect(items_.value("N_Dydzjkpz_qlc"), &QAction::triggered, this, [this] {
        OpenFlaggedWindow<Tfrm_CgsKkqkcx>(QStringLiteral("扣款情况查询(全流程)"), MatchMode::ByClassAndCaption,
                                          QStringLiteral("Y"));
    });

    auto *who = new QLabel(this);
    who->setObjectName(QStringLiteral("lbl_Taxpayer"));
    const SessionContext &s = session();
    // Filled once from the session; after a re-login the fresh window shows the new account.
    who->setText(QStringLiteral("纳税人：%1（%2）").arg(s.NSRMC, s.NSRSBH));
    statusBar()->addWidget(who);
    statusBar()->setStyleSheet(QStringLiteral("QStatusBar { background: #e6eef8; color: #33475f; border-top: 1px solid #c9d7e8; }"
                                              "QStatusBar QLabel { padding: 2px 8px; }"));

    // Runs at every construction, including each re-login, but only does work until the marker is
    // written.
    ClearHallsOnce();

    // The task component is handed the main window with every call, as the
    // owner of anything it may show.
    nativeHandle_ = reinterpret_cast<void *>(winId());
    VO3Dezo::SetMainWindow(nativeHandle_);
}

// Without a re-login, closing leaves no main window registered.
TfrmCgssb::~TfrmCgssb()
{
    // A re-login's fresh window has taken over by now; only our own handle goes.
    if (VO3Dezo::MainWindow() == nativeHandle_)
        VO3Dezo::SetMainWindow(nullptr);
}

// Registers the item under its object name; a repeated name replaces the earlier entry in items_.
QAction *TfrmCgssb::addItem(QMenu *menu, const QString &name, const QString &caption)
{
    QAction *item = menu->addAction(caption);
    item->setObjectName(name);
    items_.insert(name, item);
    return item;
}

template <class T>
void TfrmCgssb::addHiddenDeclarationItem(QMenu *menu, const QString &name, const QString &caption, const QString &title,
                                         const QString &flag)
{
    // The item stays in items_ and can still be triggered while invisible. The handler captures
    // title and flag by value.
    QAction *item = addItem(menu, name, caption);
    item->setVisible(false);
    connect(item, &QAction::triggered, this, [this, title, flag] { OpenDeclarationWindow<T>(title, flag); });
}

void TfrmCgssb::buildMenus()
{
    menuBar()->setStyleSheet(QStringLiteral(
        "QMenuBar { background: #f2f6fb; border-bottom: 1px solid #c9d7e8; }"
        "QMenuBar::item { padding: 4px 12px; }"
        "QMenuBar::item:selected { background: #d6e6f8; }"));
    QMenu *system = menuBar()->addMenu(QStringLiteral("系统"));
    system->setObjectName(QStringLiteral("N_System"));
    QAction *relogin = addItem(system, QStringLiteral("N_Relogin"), QStringLiteral("重新登陆"));
    connect(relogin, &QAction::triggered, this, [this] { Relogin(); });
    QMenu *help = menuBar()->addMenu(QStringLiteral("帮助"));
    help->setObjectName(QStringLiteral("N_Help"));
    addItem(help, QStringLiteral("N_About"), QStringLiteral("关于"));

    // The three popup menus have no menu-bar entry; only the toolbar buttons reach them.
    ppmbsxxgl = new QMenu(this);
    ppmbsxxgl->setObjectName(QStringLiteral("ppmbsxxgl"));
    addItem(ppmbsxxgl, QStringLiteral("N_Jxsxxgl"), QStringLiteral("经销商信息管理"));
    addItem(ppmbsxxgl, QStringLiteral("N_Dlrxxgl"), QStringLiteral("代理人信息管理"));
    addItem(ppmbsxxgl, QStringLiteral("N_Jbr"), QStringLiteral("经办人信息管理"));
    addItem(ppmbsxxgl, QStringLiteral("N_Bsdt"), QStringLiteral("办税服务大厅管理"));
    addItem(ppmbsxxgl, QStringLiteral("N_Fpdmsz"), QStringLiteral("发票代码设置"));
    addItem(ppmbsxxgl, QStringLiteral("N_DownJbxx"), QStringLiteral("基本信息下载"));

    pmpwssbgl = new QMenu(this);
    pmpwssbgl->setObjectName(QStringLiteral("pmpwssbgl"));
    connect(addItem(pmpwssbgl, QStringLiteral("N_Zcsb"), QStringLiteral("车辆购置税新车申报")), &QAction::triggered, this,
            [this] {
                OpenDeclarationWindow<Tfrm_Cgssb_Zcsb, Tfrm_Cgssb_Ewmsb>(QStringLiteral("车辆购置税新车申报"), QStringLiteral("N"));
            });
    // The exempt and refund windows are reached from the status query.
    addHiddenDeclarationItem<Tfrm_Cgssb_Mssb>(pmpwssbgl, QStringLiteral("N_Mssb"), QStringLiteral("车辆购置税免税申报"),
                                              QStringLiteral("车辆购置税免税申报"), QStringLiteral("N"));
    addHiddenDeclarationItem<Tfrm_Cgssb_Tssb>(pmpwssbgl, QStringLiteral("N_Tssb"), QStringLiteral("车辆购置税退税申报"),
                                              QStringLiteral("车辆购置税退税申报"), QStringLiteral("N"));
    addItem(pmpwssbgl, QStringLiteral("N_Cgsjk"), QStringLiteral("车购税缴款"));
    addItem(pmpwssbgl, QStringLiteral("N_Dydzjkpz"), QStringLiteral("打印电子缴款凭证"));

    pmpqlcsbgl = new QMenu(this);
    pmpqlcsbgl->setObjectName(QStringLiteral("pmpqlcsbgl"));
    connect(addItem(pmpqlcsbgl, QStringLiteral("N_Zcsb_qlc"), QStringLiteral("车辆购置税新车申报")), &QAction::triggered,
            this, [this] {
                // The full-process new-car window opens with its hall box pinned to the first
                // entry.
                LockHallBox(OpenDeclarationWindow<Tfrm_Cgssb_Zcsb, Tfrm_Cgssb_Ewmsb>(
                    QStringLiteral("车辆购置税新车申报(全流程)"), QStringLiteral("Y")));
            });
    // In full process these windows keep their hall box as it is.
    addHiddenDeclarationItem<Tfrm_Cgssb_Mssb>(pmpqlcsbgl, QStringLiteral("N_Mssb_qlc"), QStringLiteral("车辆购置税免税申报"),
                                              QStringLiteral("车辆购置税免税申报(全流程)"), QStringLiteral("Y"));
    addHiddenDeclarationItem<Tfrm_Cgssb_Tssb>(pmpqlcsbgl, QStringLiteral("N_Tssb_qlc"), QStringLiteral("车辆购置税退税申报"),
                                              QStringLiteral("车辆购置税退税申报(全流程)"), QStringLiteral("Y"));
    addItem(pmpqlcsbgl, QStringLiteral("N_Cgsjk_qlc"), QStringLiteral("车购税缴款"));
    addItem(pmpqlcsbgl, QStringLiteral("N_Dydzjkpz_qlc"), QStringLiteral("打印电子缴款凭证"));
    connect(addItem(pmpqlcsbgl, QStringLiteral("N_Dywszmxx"), QStringLiteral("打印完税证明")), &QAction::triggered, this,
            [this] {
                // The flag is set only when a window came back.
                if (auto *window = OpenMaximized<Tfrm_Dywszm>(this, Tfrm_Dywszm::caption()))
                    window->setFullProcessFlag(QStringLiteral("Y"));
            });

    const QString menuStyle = QStringLiteral(
        "QMenu { background: white; border: 1px solid #9fb6d3; padding: 4px 0; }"
        "QMenu::item { padding: 6px 28px 6px 20px; }"
        "QMenu::item:selected { background: #2c80d6; color: white; }");
    // One menu style for all five menus, including the two on the menu bar.
    for (QMenu *menu : {system, help, ppmbsxxgl, pmpwssbgl, pmpqlcsbgl})
        menu->setStyleSheet(menuStyle);
}

QToolButton *TfrmCgssb::addToolButton(const QString &name, const QString &caption, const QIcon &icon)
{
    // Needs the toolbar named "ToolBar1", so only buildToolBar calls this, after naming it.
    auto *toolBar = findChild<QToolBar *>(QStringLiteral("ToolBar1"));
    auto *button = new QToolButton(toolBar);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(icon);
    button->setIconSize(QSize(22, 20));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    // Toolbar widgets are shown and hidden through their action.
    QAction *slot = toolBar->addWidget(button);
    slot->setObjectName(name + QStringLiteral("_Action"));
    items_.insert(name, slot);
    return button;
}

void TfrmCgssb::wireReferenceData()
{
    // Names and handlers for the reference-data items built in buildMenus.
    const std::pair<const char *, std::function<void()>> items[] = {
        {"N_Jxsxxgl", [this] { OpenMaximized<Tfrm_Jbxx_Jxsxxsz>(this, QStringLiteral("经销商信息管理")); }},
        {"N_Dlrxxgl", [this] { OpenMaximized<Tfrm_JbxxDlrXxsz>(this, QStringLiteral("代理人信息管理")); }},
        {"N_Jbr", [this] { OpenMaximized<Tfrm_JbxxJbr>(this, QStringLiteral("经办人信息管理")); }},
        {"N_Bsdt", [this] { OpenMaximized<Tfrm_JbxxBsdt>(this, QStringLiteral("办税服务大厅管理")); }},
        {"N_Fpdmsz", [this] { OpenMaximized<Tfrm_fpdmsz>(this, QStringLiteral("发票代码设置")); }},
        {"N_DownJbxx", [this] { N_DownJbxxClick(); }},
    };
    for (const auto &[name, open] : items)
        connect(items_.value(QString::fromLatin1(name)), &QAction::triggered, this, open);
}

void TfrmCgssb::N_DownJbxxClick()
{
    // The callback gets the full-process permission from the downloaded information and applies it
    // the way the dealer branch of ApplyMenuVisibility does.
    DownloadBasicInfo([this](bool fullProcess) {
        items_.value(QStringLiteral("tbqlcsb"))->setVisible(fullProcess);
        items_.value(QStringLiteral("N_Dywszmxx"))->setVisible(fullProcess);
    });
}

void TfrmCgssb::buildToolBar()
{
    auto *toolBar = addToolBar(QStringLiteral("工具栏"));
    toolBar->setObjectName(QStringLiteral("ToolBar1"));
    toolBar->setMovable(false);
    toolBar->setFloatable(false);
    toolBar->setStyleSheet(QStringLiteral(
        "QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfeff, stop:1 #dde8f5);"
        " border-bottom: 1px solid #b7c9df; spacing: 6px; padding: 3px 6px; }"
        "QToolButton { padding: 4px 10px; border: 1px solid transparent; border-radius: 3px; color: #1b2b40; }"
        "QToolButton:hover { background: #eaf3fd; border: 1px solid #9fc2ea; }"
        "QToolButton:pressed { background: #cfe2f8; }"));

    // Makes a slot that pops the given menu at the mouse position, not under the button.
    auto popupAtMouse = [this](QMenu *menu) { return [menu] { menu->popup(QCursor::pos()); }; };
    connect(addToolButton(QStringLiteral("TB_Bsxxgl"), QStringLiteral("办税信息管理"), art::toolIcon(art::ToolGlyph::Office)),
            &QToolButton::clicked, this, popupAtMouse(ppmbsxxgl));
    QToolButton *declare = addToolButton(QStringLiteral("ToolButton1"), QStringLiteral("网上申报管理"),
                                         art::toolIcon(art::ToolGlyph::Declare));
    declare->setToolTip(QStringLiteral("创建新的申报表"));
    connect(declare, &QToolButton::clicked, this, popupAtMouse(pmpwssbgl));
    connect(addToolButton(QStringLiteral("tbqlcsb"), QStringLiteral("全流程申报管理"),
                          art::toolIcon(art::ToolGlyph::FullProcess)),
            &QToolButton::clicked, this, popupAtMouse(pmpqlcsbgl));
    // One declaration window at a time: the 2D-code form replaces a new-car one.
    connect(addToolButton(QStringLiteral("btn_EWM"), QStringLiteral("二维码申报"), art::toolIcon(art::ToolGlyph::QrCode)),
            &QToolButton::clicked, this, [this] {
                // Closes the first open new-car window before the 2D-code window is opened.
                CloseFirstOpen<Tfrm_Cgssb_Zcsb>(this);
                OpenChildForm<Tfrm_Cgssb_Ewmsb>(this, QStringLiteral("车辆购置税二维码申报"), MatchMode::ByClass);
            });
    connect(addToolButton(QStringLiteral("btn_Query"), QStringLiteral("申报情况查询"), art::toolIcon(art::ToolGlyph::Query)),
            &QToolButton::clicked, this,
            [this] { OpenMaximized<Tfrm_WssbCX>(this, QStringLiteral("申报情况查询")); });
}

void TfrmCgssb::ClearHallsOnce()
{
    const QString file = userConfigFile();
    // Any non-empty value of bsdt/qc008 means this workstation has already had its first start.
    if (!ReadIniString(file, QStringLiteral("bsdt"), QStringLiteral("qc008")).isEmpty())
        return;
    // The marker lives on this workstation. A database that several
    // workstations share is never cleared: each one's first start would wipe
    // the halls, and the default hall, of all the others.
    if (!IsSharedDatabase(ConnectionString())) {
        if (!ClearStoredHalls()) {
            ShowInfo(kDbFailedMessage); // not recorded: tried again next time
            return;
        }
    }
    // The marker is also written when the database is shared, so no clearing is tried on later
    // starts.
    WriteIniString(file, QStringLiteral("bsdt"), QStringLiteral("qc008"), QStringLiteral("1"));
}

void TfrmCgssb::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // A show caused by the window system, such as a restore from minimised, does not repeat these
    // steps; the program's own showMaximized does.
    if (event->spontaneous())
        return;
    RegisterReportControl(appDirectory());
    ApplyMenuVisibility();
    UpgradeSchema();
}

void TfrmCgssb::closeEvent(QCloseEvent *event)
{
    // Ending the program asks every child first; one with unfinished work
    // may keep the program open.
    area_->closeAllSubWindows();
    if (!area_->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TfrmCgssb::ApplyMenuVisibility()
{
    const SessionContext &s = session();
    // Natural persons lose the dealer items and the full-process button whatever their QLCBZ. For
    // dealers only the full-process button and the certificate item are set, from QLCBZ: "Y" shows
    // them and any other value hides them.
    if (s.NSRSF == QLatin1String("1")) {
        for (const char *name : {"N_Jxsxxgl", "N_Dlrxxgl", "N_Jbr", "N_Dydzjkpz", "N_Dywszmxx", "N_DownJbxx",
                                 "tbqlcsb"})
            items_.value(QString::fromLatin1(name))->setVisible(false);
        return;
    }
    const bool fullProcess = s.QLCBZ == QLatin1String("Y");
    items_.value(QStringLiteral("tbqlcsb"))->setVisible(fullProcess);
    items_.value(QStringLiteral("N_Dywszmxx"))->setVisible(fullProcess);
}

void TfrmCgssb::LockHallBox(QWidget *window)
{
    if (!window)
        return;
    // The first entry is selected and the box is disabled. An empty box is only disabled, and a
    // window without cbb_Bsdt is left alone.
    if (auto *hall = window->findChild<QComboBox *>(QStringLiteral("cbb_Bsdt"))) {
        if (hall->count() > 0)
            hall->setCurrentIndex(0);
        hall->setEnabled(false);
    }
}

TfrmCgssb *TfrmCgssb::Relogin()
{
    // A cancelled login keeps this window and returns it unchanged.
    if (!runLogin_())
        return this;
    // The fresh window is built after the login returned, so it reads the session as that login
    // left it.
    auto *fresh = new TfrmCgssb(runLogin_);
    fresh->setAttribute(Qt::WA_DeleteOnClose);
    fresh->showMaximized();
    // Signalled only after the fresh window is shown.
    Q_EMIT replacedBy(fresh);
    // Hidden, not closed: closing the last visible window would end the
    // program before the fresh one counts.
    hide();
    // Deferred deletion lets this call, started from one of this window's own menu actions, finish
    // before the window goes.
    deleteLater();
    return fresh;
}

} // namespace vpt
