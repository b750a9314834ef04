/*
 * Lists unpaid rows and acts on one of them. A download asks the date dialog and keeps its range
 * in lastRange_. RepeatDownload then clears the list, fetches that range and shows the account's
 * stored unpaid rows. Paying by deduction and voiding a ticket both run RepeatDownload again with
 * the kept range, while a QR payment updates only its own row and shows the code.
 */
#include "query/payment/Tfrm_CgsKkgl.h"

#include "app/kit/TImageButton.h"
#include "app/session/SessionContext.h"
#include "print/forms/TfrmEWM.h"
#include "query/payment/PaymentRules.h"
#include "store/services/Clock.h"
#include "store/services/DialogService.h"

#include <QHBoxLayout>
#include <QTreeWidget>

namespace vpt {

Tfrm_CgsKkgl::Tfrm_CgsKkgl(QWidget *parent)
    : TaxListWindow(QStringLiteral("Tfrm_CgsKkgl"), QStringLiteral("缴款"), QStringLiteral("未缴税信息"), Qt::AlignRight,
                    AmountShown::TwoDecimals, parent)
{
    btn_Down = NewButton(bar(), QStringLiteral("btn_Down"), QStringLiteral("未缴税信息下载"));
    btn_Jk = NewButton(bar(), QStringLiteral("btn_Jk"), QStringLiteral("缴    款"));
    btn_zfsp = NewButton(bar(), QStringLiteral("btn_zfsp"), QStringLiteral("税票作废"));
    // The caption's spaces only widen it on screen.
    btn_Jk->setAccessibleName(QStringLiteral("缴款"));
    for (QWidget *button : {btn_Down, btn_Jk, btn_zfsp})
        barLayout()->addWidget(button);
    // The stretch after the three buttons keeps them packed at the left of the bar.
    barLayout()->addStretch(1);
    connect(btn_Down, &QAbstractButton::clicked, this, &Tfrm_CgsKkgl::btn_DownClick);
    connect(btn_Jk, &QAbstractButton::clicked, this, &Tfrm_CgsKkgl::btn_JkClick);
    connect(btn_zfsp, &QAbstractButton::clicked, this, &Tfrm_CgsKkgl::btn_zfspClick);

    setTabOrder(btn_Down, btn_Jk);
    setTabOrder(btn_Jk, btn_zfsp);
    setTabOrder(btn_zfsp, listv3);
}

void Tfrm_CgsKkgl::FormShow()
{
    // The list stays empty until the first download.
}

void Tfrm_CgsKkgl::btn_DownClick()
{
    const ButtonBusy busy(btn_Down);
    const std::optional<DownloadRange> range = AskDownloadRange();
    if (!range)
        return;
    // A cancelled dialog returns above, so lastRange_ keeps the range of the previous download.
    lastRange_ = *range;
    RepeatDownload();
}

void Tfrm_CgsKkgl::RepeatDownload()
{
    // The list is cleared before the download, so a failed download leaves it empty rather than
    // showing older rows.
    ClearRecords();
    if (DownloadTaxRecords(TaxState::Unpaid, lastRange_, FullProcessFlag()))
        DoKkglSearch(lastRange_.nsrsbh);
}

void Tfrm_CgsKkgl::DoKkglSearch(const QString &nsrsbh)
{
    ShowStored(TaxState::Unpaid, nsrsbh);
}

void Tfrm_CgsKkgl::btn_JkClick()
{
    const ButtonBusy busy(btn_Jk);
    const int row = ChosenRow(QStringLiteral("请您选择要缴税的数据。"), true);
    if (row < 0)
        return;
    // A copy is passed on; it is written back over the shown row only after a successful QR
    // request.
    TWjsxx record = Records()[row];
    const SessionContext &s = session();
    // PayWayOf decides from the session's NSRSF and SFZJLX. The deduction path downloads the list
    // again instead of showing a code.
    if (PayWayOf(s.NSRSF, s.SFZJLX) == PayWay::Deduction) {
        if (RequestDeduction(record, FullProcessFlag()))
            RepeatDownload();
        return;
    }
    const std::optional<PaymentRequest> payment =
        RequestPayment(record, QString::fromLatin1(kQrPaymentWay), FullProcessFlag());
    if (!payment)
        return;
    QList<TWjsxx> records = Records();
    records[row] = record;   // the row now carries its ticket
    ShowRecords(records);
    // The paid row is selected again after the list is shown from the updated records.
    listv3->setCurrentItem(listv3->topLevelItem(row));
    TfrmEWM viewer(this);
    viewer.setCodeBase64(payment->qrcodeinfo);
    viewer.setHint(payment->tsxx);
    viewer.exec();
}

void Tfrm_CgsKkgl::btn_zfspClick()
{
    const ButtonBusy busy(btn_zfsp);
    const int row = ChosenRow(QStringLiteral("请您选择要作废税票的数据。"), true);
    if (row < 0)
        return;
    const TWjsxx record = Records()[row];
    // A non-empty refusal for today's date stops the void before any request is made.
    const QString refusal = VoidRefusal(record, clock().today());
    if (!refusal.isEmpty()) {
        ShowInfo(refusal);
        return;
    }
    if (VoidTicket(record, FullProcessFlag()))
        RepeatDownload();
}

} // namespace vpt
