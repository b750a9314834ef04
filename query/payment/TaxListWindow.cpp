/*
 * Base window of the tax lists: a top bar above the tax list. Its helpers keep records_ in step
 * with the rows shown, so a selected row indexes the record behind it. In this file the list
 * changes only through ShowRecords and ClearRecords, and ShowStored goes through ShowRecords.
 */
#include "query/payment/TaxListWindow.h"

#include "app/kit/SkinArt.h"
#include "app/session/SessionContext.h"
#include "query/payment/TaxRecordStore.h"
#include "query/payment/TfrmJkrq.h"
#include "store/services/DialogService.h"
#include "store/widgets/ListColumns.h"

#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vpt {

TaxListWindow::TaxListWindow(const QString &name, const QString &caption, const QString &listName,
                             Qt::Alignment amountAlignment, AmountShown amounts, QWidget *parent)
    : TForm_MDIChild(parent), amounts_(amounts)
{
    setObjectName(name);
    setWindowTitle(caption);
    setFont(art::uiFont(13));
    resize(1200, 600);

    bar_ = new QWidget(this);
    bar_->setObjectName(QStringLiteral("pnl_Top"));
    barLayout_ = new QHBoxLayout(bar_);
    barLayout_->setContentsMargins(10, 8, 10, 8);
    listv3 = NewTaxList(this, listName, amountAlignment);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    // The list gets stretch 1, so it takes all the height the bar leaves.
    layout->addWidget(listv3, 1);
}

void TaxListWindow::showEvent(QShowEvent *event)
{
    TForm_MDIChild::showEvent(event);
    // Maximising and FormShow run on the first show only. Later shows just pass the event on.
    if (shown_)
        return;
    shown_ = true;
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->showMaximized();
    FormShow();
}

std::optional<DownloadRange> TaxListWindow::AskDownloadRange()
{
    TfrmJkrq dates(this);
    // Cancelling the dialog gives nullopt. Otherwise its four fields are returned as typed.
    if (dates.exec() != QDialog::Accepted)
        return std::nullopt;
    return DownloadRange{dates.Nsrsbh(), dates.Cjh(), dates.JkrqQ(), dates.JkrqZ()};
}

void TaxListWindow::ShowRecords(const QList<TWjsxx> &records)
{
    records_ = records;
    ShowTaxRecords(listv3, records_, amounts_);
}

void TaxListWindow::ClearRecords()
{
    records_.clear();
    listv3->clear();
}

void TaxListWindow::ShowStored(TaxState state, const QString &nsrsbh)
{
    const auto rows = LoadTaxRecords(state, {session().NSRSBH, nsrsbh});
    // On a store failure the message is shown and the list keeps what it showed before.
    if (!rows) {
        ShowInfo(QString::fromUtf16(kDatabaseFailedText));
        return;
    }
    ShowRecords(*rows);
}

int TaxListWindow::ChosenRow(const QString &unselected, bool quietWhenEmpty)
{
    // With quietWhenEmpty, an empty list gives -1 with no message. Otherwise a missing or
    // out-of-range selection shows `unselected` over the list.
    if (quietWhenEmpty && records_.isEmpty())
        return -1;
    const int row = SelectedRow(listv3);
    if (row < 0 || row >= records_.size()) {
        ShowInfo(unselected, listv3);
        return -1;
    }
    return row;
}

} // namespace vpt
