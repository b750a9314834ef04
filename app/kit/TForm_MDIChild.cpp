/*
 * Finds the MDI area of the main window that holds a widget, lists the child forms open there, and
 * shows new or existing children. The header's templates build on these routines to find, reuse
 * and close forms by class.
 */
#include "app/kit/TForm_MDIChild.h"

#include <QMainWindow>

namespace vpt {

TForm_MDIChild::TForm_MDIChild(QWidget *parent) : QWidget(parent)
{
    // Closing a child frees it; nothing keeps a closed window around.
    setAttribute(Qt::WA_DeleteOnClose);
}

QMdiArea *MdiAreaOf(QWidget *owner)
{
    if (!owner)
        return nullptr;
    QWidget *top = owner->window();
    // When the central widget of a main window is the MDI area, it is returned directly. Any other
    // top-level window is searched among its descendants, which gives null if it has none.
    if (auto *main = qobject_cast<QMainWindow *>(top))
        if (auto *area = qobject_cast<QMdiArea *>(main->centralWidget()))
            return area;
    return top->findChild<QMdiArea *>();
}

QList<TForm_MDIChild *> OpenChildren(QWidget *owner)
{
    QList<TForm_MDIChild *> children;
    QMdiArea *area = MdiAreaOf(owner);
    if (!area)
        return children;
    const QList<QMdiSubWindow *> frames = area->subWindowList(QMdiArea::StackingOrder);
    // Iterates in reverse because StackingOrder lists the bottom window first, so the result
    // begins with the topmost; frames holding other widget types are skipped.
    for (auto it = frames.crbegin(); it != frames.crend(); ++it)
        if (auto *child = qobject_cast<TForm_MDIChild *>((*it)->widget()))
            children << child;
    return children;
}

void ActivateChild(TForm_MDIChild *child)
{
    auto *frame = qobject_cast<QMdiSubWindow *>(child->parentWidget());
    if (!frame) {
        child->show();
        child->raise();
        child->setFocus();
        return;
    }
    if (frame->isMinimized())
        frame->showNormal();
    else if (frame->isHidden())
        frame->show();
    child->show();
    frame->raise();
    if (QMdiArea *area = frame->mdiArea())
        area->setActiveSubWindow(frame);
    child->setFocus();
}

void ShowNewChild(QMdiArea *area, TForm_MDIChild *child, const QString &caption)
{
    if (!caption.isEmpty())
        child->setWindowTitle(caption);
    QMdiSubWindow *frame = area->addSubWindow(child);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    area->setActiveSubWindow(frame);
    child->setFocus();
}

} // namespace vpt
