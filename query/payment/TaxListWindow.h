#pragma once
// The frame of both payment windows: a bar of boxes and buttons over the
// tax list, opened maximised and set up when first shown, with the records
// of the rows and the payment-date dialog that starts each download.
#include "app/kit/TForm_MDIChild.h"
#include "query/payment/PaymentCalls.h"
#include "query/payment/PaymentWidgets.h"

#include <QList>

#include <optional>

class QHBoxLayout;
class QTreeWidget;

namespace vpt {

class TaxListWindow : public TForm_MDIChild {
    Q_OBJECT
public:
    // The records of the rows shown, row i being record i.
    const QList<TWjsxx> &Records() const { return records_; }

protected:
    TaxListWindow(const QString &name, const QString &caption, const QString &listName, Qt::Alignment amountAlignment,
                  AmountShown amounts, QWidget *parent);

    // The bar above the list, for the window's boxes and buttons.
    QWidget *bar() const { return bar_; }
    QHBoxLayout *barLayout() const { return barLayout_; }

    // Runs once, when the window is first shown (maximised by then).
    virtual void FormShow() = 0;
    void showEvent(QShowEvent *event) override;

    // What the payment-date dialog asked for; nothing when it was cancelled.
    std::optional<DownloadRange> AskDownloadRange();

    void ShowRecords(const QList<TWjsxx> &records);
    void ClearRecords();
    // Lists the account's stored rows of `state` for buyer `nsrsbh` (all
    // buyers when empty).
    void ShowStored(TaxState state, const QString &nsrsbh);

    // The selected row's index, or -1 after telling the user `unselected`;
    // an empty list is passed over without a word when `quietWhenEmpty`.
    int ChosenRow(const QString &unselected, bool quietWhenEmpty = false);

    QTreeWidget *listv3 = nullptr;

private:
    bool shown_ = false;
    AmountShown amounts_;
    QList<TWjsxx> records_;
    QWidget *bar_ = nullptr;
    QHBoxLayout *barLayout_ = nullptr;
};

} // namespace vpt
