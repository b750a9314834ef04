#pragma once
// The dialog service the program installs: skinned message dialogs and the
// wait window.
#include "store/services/DialogService.h"

#include "app/kit/Tfrm_Status.h"

#include <QPointer>

namespace vpt {


class SkinDialogService final : public DialogService {
public:
    ~SkinDialogService() override;
    void showInfo(const QString &text, QWidget *focusAfter) override;
    bool askConfirm(const QString &text) override;
    void showWait(const QString &text) override;
    void hideWait() override;

    // The wait window while one is up.
    Tfrm_Status *waitWindow() const { return status_; }

private:
    QPointer<Tfrm_Status> status_;
};

// Installs the skinned service for the whole program.
void InstallSkinDialogs();

} // namespace vpt
