#pragma once
// Base of every window that opens inside the main window, and the one routine
// that opens such a window or brings an open one to the front.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>
#include <typeinfo>

namespace vpt {

class TForm_MDIChild : public QWidget {
    Q_OBJECT
public:
    explicit TForm_MDIChild(QWidget *parent = nullptr);

    // The full-process flag ("N" or "Y") that the main window sets right
    // after opening a declaration, payment, deduction-query or certificate
    // window; what it changes belongs to each window.
    const QString &FullProcessFlag() const { return fullProcessFlag_; }
    virtual void setFullProcessFlag(const QString &flag) { fullProcessFlag_ = flag; }

private:
    QString fullProcessFlag_;
};

enum class MatchMode { ByClass, ByClassAndCaption };

// The MDI area of the main window that owner belongs to (owner may be the
// main window itself or any widget inside it).
QMdiArea *MdiAreaOf(QWidget *owner);

// The open child windows of owner's main window, topmost first.
QList<TForm_MDIChild *> OpenChildren(QWidget *owner);

// Brings an already open child to the front and gives it the focus.
void ActivateChild(TForm_MDIChild *child);

// Puts a new child into the MDI area, captions and shows it.
void ShowNewChild(QMdiArea *area, TForm_MDIChild *child, const QString &caption);

// The topmost open child that matches (exact class, and with
// ByClassAndCaption an equal caption); null when none is open.
template <class T>
T *FindChildForm(QWidget *owner, const QString &caption, MatchMode mode)
{
    static_assert(std::is_base_of_v<TForm_MDIChild, T>);
    for (TForm_MDIChild *open : OpenChildren(owner)) {
        if (typeid(*open) != typeid(T))
            continue;
        if (mode == MatchMode::ByClassAndCaption && open->windowTitle() != caption)
            continue;
        return static_cast<T *>(open);
    }
    return nullptr;
}

// Opens a child window of exactly class T, or reuses the topmost open one that
// matches (FindChildForm).
template <class T>
T *OpenChildForm(QWidget *owner, const QString &caption, MatchMode mode)
{
    if (T *open = FindChildForm<T>(owner, caption, mode)) {
        ActivateChild(open);
        return open;
    }
    QMdiArea *area = MdiAreaOf(owner);
    if (!area)
        return nullptr;
    auto *child = new T();
    ShowNewChild(area, child, caption);
    return child;
}

// Asks the topmost open child of exactly class T to close (it may refuse).
template <class T>
void CloseFirstOpen(QWidget *owner)
{
    for (TForm_MDIChild *open : OpenChildren(owner)) {
        if (typeid(*open) == typeid(T)) {
            if (auto *frame = qobject_cast<QMdiSubWindow *>(open->parentWidget()))
                frame->close();
            else
                open->close();
            return;
        }
    }
}

} // namespace vpt
