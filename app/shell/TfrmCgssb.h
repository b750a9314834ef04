#pragma once
// The main window: an MDI parent whose toolbar and menus open every function
// of the program as a child window.
#include "app/kit/TForm_MDIChild.h"
#include "app/session/CheckDefaults.h"

#include <QHash>
#include <QMainWindow>
#include <functional>

class QAction;
class QMenu;
class QToolButton;

namespace vpt {

// Registers the report control the print windows host. Our report engine is
// part of the program, so there is nothing to register on this platform; the
// step stays so the show sequence reads the same everywhere.
void RegisterReportControl(const QString &appDir);

// 申报查看 of the status query opens a stored declaration in the window of
// its kind: one viewer per kind whose window shows stored declarations.
// The main window registers them when it is created.
void RegisterDeclarationViewers();

class TfrmCgssb : public QMainWindow {
    Q_OBJECT
public:
    using LoginRunner = std::function<bool()>;

    // Creation runs the one-time clearing of the hall table. runLogin serves
    // re-login (RunLogin when not given).
    explicit TfrmCgssb(LoginRunner runLogin = {}, QWidget *parent = nullptr);
    ~TfrmCgssb() override;

    QMdiArea *mdiArea() const { return area_; }
    QAction *menuItem(const QString &name) const { return items_.value(name); }

    // A declaration window: the defaults check with the flag first (when it
    // refuses nothing happens, so an open window of the ClosedFirst classes
    // keeps its work), then the first open window of each ClosedFirst class
    // is asked to close, then the window is opened or activated by class and
    // caption and given the flag.
    template <class T, class... ClosedFirst>
    T *OpenDeclarationWindow(const QString &caption, const QString &flag)
    {
        if (!CheckDefaults(flag))
            return nullptr;
        (CloseFirstOpen<ClosedFirst>(this), ...);
        return OpenFlaggedWindow<T>(caption, MatchMode::ByClassAndCaption, flag);
    }

    // A payment, deduction-query or certificate window: open or activate,
    // then hand it the full-process flag.
    template <class T>
    T *OpenFlaggedWindow(const QString &caption, MatchMode mode, const QString &flag)
    {
        T *window = OpenChildForm<T>(this, caption, mode);
        if (window)
            window->setFullProcessFlag(flag);
        return window;
    }

    // In full-process declarations the hall comes with the process: the
    // window's hall box is set to its first entry and locked.
    static void LockHallBox(QWidget *window);

    // 基本信息下载: the dealer's registration data from the server; the
    // full-process entry points follow the mark it brings.
    void N_DownJbxxClick();

    // Runs the login again; on success a fresh main window replaces this one
    // (which is destroyed with every child). Returns the window now in charge.
    TfrmCgssb *Relogin();

Q_SIGNALS:
    // A re-login put this window in charge.
    void replacedBy(vpt::TfrmCgssb *fresh);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildToolBar();
    void wireReferenceData();
    QAction *addItem(QMenu *menu, const QString &name, const QString &caption);
    // A menu item that is present but not shown and opens declaration window
    // T with `title` and the full-process `flag`.
    template <class T>
    void addHiddenDeclarationItem(QMenu *menu, const QString &name, const QString &caption, const QString &title,
                                  const QString &flag);
    QToolButton *addToolButton(const QString &name, const QString &caption, const QIcon &icon);
    void ClearHallsOnce();
    void ApplyMenuVisibility();

    LoginRunner runLogin_;
    void *nativeHandle_ = nullptr;   // what the task component is given as the main window
    QMdiArea *area_ = nullptr;
    QHash<QString, QAction *> items_; // menu items and toolbar buttons by name
    QMenu *ppmbsxxgl = nullptr;
    QMenu *pmpwssbgl = nullptr;
    QMenu *pmpqlcsbgl = nullptr;
};

} // namespace vpt
