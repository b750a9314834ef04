#pragma once
// 申报查看 opens a stored declaration in the declaration window of its kind.
// The main window, which knows every declaration window, registers one
// viewer per kind (SBZL); a kind without a viewer cannot be viewed yet.
#include "app/kit/TForm_MDIChild.h"
#include "store/records/Wssbxx.h"

#include <QString>

#include <functional>
#include <memory>

namespace vpt {

// Opens `record` from `owner` (a window inside the main window). The
// record is the chosen row as stored; the viewer hands it to the window
// that shows it, and to no other.
using DeclarationViewer = std::function<void(QWidget *owner, const std::shared_ptr<TWssbxx> &record)>;

void SetDeclarationViewer(const QString &sbzl, DeclarationViewer viewer);
// The viewer of a kind; null when the kind has none.
const DeclarationViewer *FindDeclarationViewer(const QString &sbzl);

// The viewer of a declaration window class: the window captioned
// `title` + "(" + vehicle code + ")" is opened, one per vehicle, and given
// the record through its ShowDeclaration (it shows a filed or voided
// declaration read-only). A second request for the same vehicle brings the
// open window to the front and leaves what it shows alone.
template <class Window>
DeclarationViewer ViewIn(const QString &title)
{
    return [title](QWidget *owner, const std::shared_ptr<TWssbxx> &record) {
        const QString caption = title + QLatin1Char('(') + record->FSZL_CLSBDM + QLatin1Char(')');
        const bool open = FindChildForm<Window>(owner, caption, MatchMode::ByClassAndCaption) != nullptr;
        Window *window = OpenChildForm<Window>(owner, caption, MatchMode::ByClassAndCaption);
        if (window && !open)
            window->ShowDeclaration(*record);
    };
}

} // namespace vpt
