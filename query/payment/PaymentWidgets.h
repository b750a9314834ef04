#pragma once
// What the two payment windows share on screen: the tax list with its
// columns and row colours, their buttons, and the guard that keeps a button
// disabled while its operation runs.
#include "query/messages/Wjsxx.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>

class QTreeWidget;

namespace vpt {

class TImageButton;

// The read-only tax list `listv3` with its eight columns: row number, buyer,
// buyer number, vehicle, levy item name and code, amount (aligned as
// given), payment term.
QTreeWidget *NewTaxList(QWidget *parent, const QString &accessibleName, Qt::Alignment amountAlignment);

enum class AmountShown { AsReceived, TwoDecimals };

// One row per record, in order; a row's text is red once overdue and green
// within the term.
void ShowTaxRecords(QTreeWidget *list, const QList<TWjsxx> &records, AmountShown amounts);

// A skinned button wide enough for its caption.
TImageButton *NewButton(QWidget *parent, const QString &name, const QString &caption);

// Disables a button for its lifetime and enables it again on every way out.
class ButtonBusy {
public:
    explicit ButtonBusy(QAbstractButton *button) : button_(button) { button_->setEnabled(false); }
    ~ButtonBusy()
    {
        if (button_)
            button_->setEnabled(true);
    }
    ButtonBusy(const ButtonBusy &) = delete;
    ButtonBusy &operator=(const ButtonBusy &) = delete;

private:
    QPointer<QAbstractButton> button_;
};

} // namespace vpt
