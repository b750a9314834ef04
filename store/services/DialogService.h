#pragma once
// Every message, confirmation and wait window goes through one replaceable
// service. The application installs the skinned dialogs; tests install a
// scripted service that records what a user would have seen and answers
// confirmations from a queue, so no test ever blocks on a modal window.
//
// This interface sits in the lowest layer so that the exchange layer can show
// the wait window without knowing any widget.
#include <QString>
#include <memory>

class QWidget;

namespace vpt {

class DialogService {
public:
    virtual ~DialogService() = default;
    // Information dialog, caption "提示信息". Focus moves to focusAfter (when
    // given) after the user closed it.
    virtual void showInfo(const QString &text, QWidget *focusAfter = nullptr) = 0;
    // Confirmation dialog, caption "确认信息": true only for the affirmative button.
    virtual bool askConfirm(const QString &text) = 0;
    virtual void showWait(const QString &text) = 0;
    virtual void hideWait() = 0;
};

// The installed service. Until the application installs one, a silent service
// answers every confirmation with false and shows nothing.
DialogService &dialogs();
void setDialogService(std::unique_ptr<DialogService> service);

// The short names the windows use.
inline void ShowInfo(const QString &text, QWidget *focusAfter = nullptr) { dialogs().showInfo(text, focusAfter); }
inline bool AskConfirm(const QString &text) { return dialogs().askConfirm(text); }
inline void ShowWait(const QString &text) { dialogs().showWait(text); }
inline void HideWait() { dialogs().hideWait(); }

} // namespace vpt
