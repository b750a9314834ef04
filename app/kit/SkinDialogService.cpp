/*
 * Implements the dialog service with skinned windows. Message dialogs are created per call and run
 * modally; one wait window is created on first use, reused, and destroyed by hideWait or with the
 * service.
 */
#include "app/kit/SkinDialogService.h"

#include "app/kit/Tfrm_MsgDlg.h"
#include "app/kit/Tfrm_Status.h"

#include <QPointer>
#include <QWidget>

namespace vpt {

SkinDialogService::~SkinDialogService() { delete status_.data(); }

void SkinDialogService::showInfo(const QString &text, QWidget *focusAfter)
{
    // A guarded pointer, so a focus widget destroyed while the dialog runs is skipped rather than
    // dereferenced.
    QPointer<QWidget> focus(focusAfter);
    Tfrm_MsgDlg dlg(Tfrm_MsgDlg::Mode::Info, text);
    dlg.execute();
    if (focus)
        focus->setFocus();
}

bool SkinDialogService::askConfirm(const QString &text)
{
    Tfrm_MsgDlg dlg(Tfrm_MsgDlg::Mode::Confirm, text);
    return dlg.execute() == Tfrm_MsgDlg::Affirmative;
}

void SkinDialogService::showWait(const QString &text)
{
    if (!status_)
        status_ = new Tfrm_Status;
    status_->setStatusText(text);
    status_->show();
    status_->raise();
    status_->setStatusText(text); // visible now: paint before the caller blocks
}

void SkinDialogService::hideWait()
{
    if (!status_)
        return;
    status_->close();
    delete status_.data();
}

void InstallSkinDialogs() { setDialogService(std::make_unique<SkinDialogService>()); }

} // namespace vpt
