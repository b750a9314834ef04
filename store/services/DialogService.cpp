/*
 * Keeps the process-wide dialog service in a function-local static that starts as a silent
 * service. setDialogService replaces it, and a null argument restores the silent one.
 */
#include "DialogService.h"

namespace vpt {
namespace {

class SilentDialogService final : public DialogService {
public:
    void showInfo(const QString &, QWidget *) override {}
    // Answers false, so any confirmation counts as declined until a real service is installed.
    bool askConfirm(const QString &) override { return false; }
    void showWait(const QString &) override {}
    void hideWait() override {}
};

std::unique_ptr<DialogService> &installedDialogs()
{
    static std::unique_ptr<DialogService> service = std::make_unique<SilentDialogService>();
    return service;
}

} // namespace

DialogService &dialogs() { return *installedDialogs(); }

void setDialogService(std::unique_ptr<DialogService> service)
{
    installedDialogs() = service ? std::move(service) : std::make_unique<SilentDialogService>();
}

} // namespace vpt
