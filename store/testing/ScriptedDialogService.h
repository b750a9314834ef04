#pragma once
// The test double of the dialog service: records every text a user would
// have seen, the widget that was to get the focus afterwards, and answers
// confirmations from a queue (an empty queue answers false, as Escape would).
#include "store/services/DialogService.h"

#include <QList>
#include <QQueue>
#include <QString>

namespace vpt {

class ScriptedDialogService final : public DialogService {
public:
    enum class Kind { Info, Confirm, Wait, HideWait };
    struct Entry {
        Kind kind;
        QString text;
        QWidget *focusAfter = nullptr;
    };

    // Installs a fresh scripted service and returns it (owned by the registry;
    // valid until the next setDialogService).
    static ScriptedDialogService &install();

    void showInfo(const QString &text, QWidget *focusAfter) override;
    bool askConfirm(const QString &text) override;
    void showWait(const QString &text) override;
    void hideWait() override;

    void answerNext(bool yes) { answers_.enqueue(yes); }
    const QList<Entry> &entries() const { return entries_; }
    // The texts of the information and confirmation dialogs, in order.
    QStringList messages() const;
    QString lastMessage() const;
    QWidget *lastFocus() const;
    bool waitShown() const { return waitDepth_ > 0; }
    void clear() { entries_.clear(); answers_.clear(); }

private:
    QList<Entry> entries_;
    QQueue<bool> answers_;
    int waitDepth_ = 0;
};

} // namespace vpt
