/*
 * Lists paid rows and prints the voucher of one. The first show lists the rows this account
 * already stored. Query searches those stored rows by buyer name and VIN. Download asks the date
 * dialog, fetches paid rows and lists the stored rows for the entered buyer. Print fetches the
 * voucher of the chosen row and shows it in the report dialog.
 */
#include "query/payment/Tfrm_CgsKkqkcx.h"

#include "app/kit/TImageButton.h"
#include "app/session/SessionContext.h"
#include "print/forms/Tfrm_JkpzReport.h"
#include "query/payment/TaxRecordStore.h"
#include "store/services/DialogService.h"
#include "store/widgets/KeyFilters.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>

namespace vpt {
namespace {

// A search box after its caption on the bar; named by the caption, without
// its colon, for screen readers.
QLineEdit *SearchBox(QWidget *bar, QHBoxLayout *row, const QString &name, const QString &caption, int maxLength,
                     int width)
{
    auto *box = new QLineEdit(bar);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    box->setFixedWidth(width);
    // chopped(1) drops the trailing colon, so the caption "车架号：" names the box "车架号".
    box->setAccessibleName(caption.chopped(1));
    auto *label = new QLabel(caption, bar);
    // The label's name swaps the three-letter prefix: the box "edtcjhcx" gets the label
    // "lblcjhcx".
    label->setObjectName(QStringLiteral("lbl") + name.mid(3));
    label->setBuddy(box);
    row->addWidget(label);
    row->addWidget(box);
    // A 12-pixel gap separates each box from whatever follows it on the bar.
    row->addSpacing(12);
    return box;
}

} // namespace

Tfrm_CgsKkqkcx::Tfrm_CgsKkqkcx(QWidget *parent)
    : TaxListWindow(QStringLiteral("Tfrm_CgsKkqkcx"), QStringLiteral("扣款情况查询"), QStringLiteral("已缴税信息"),
                    Qt::AlignLeft, AmountShown::AsReceived, parent)
{
    QHBoxLayout *row = barLayout();
    edtgcrmccx = SearchBox(bar(), row, QStringLiteral("edtgcrmccx"), QStringLiteral("购车人名称："), 80, 200);
    edtcjhcx = SearchBox(bar(), row, QStringLiteral("edtcjhcx"), QStringLiteral("车架号："), 17, 180);
    // The VIN box runs the query through its key filter callback, and the name box runs it on
    // returnPressed.
    InstallKeyFilter(edtcjhcx, KeyFilterKind::TaxpayerNumber, [this] { btn_QueryClick(); });
    connect(edtgcrmccx, &QLineEdit::returnPressed, this, &Tfrm_CgsKkqkcx::btn_QueryClick);
    btn_Query = NewButton(bar(), QStringLiteral("btn_Query"), QStringLiteral("查询"));
    btn_Down = NewButton(bar(), QStringLiteral("btn_Down"), QStringLiteral("车辆扣款信息下载"));
    btn_Print = NewButton(bar(), QStringLiteral("btn_Print"), QStringLiteral("缴款凭证下载打印"));
    row->addWidget(btn_Query);
    // The stretch keeps the search boxes and Query on the left and pushes Download and Print to
    // the right end.
    row->addStretch(1);
    row->addWidget(btn_Down);
    row->addWidget(btn_Print);
    connect(btn_Query, &QAbstractButton::clicked, this, &Tfrm_CgsKkqkcx::btn_QueryClick);
    connect(btn_Down, &QAbstractButton::clicked, this, &Tfrm_CgsKkqkcx::btn_DownClick);
    connect(btn_Print, &QAbstractButton::clicked, this, &Tfrm_CgsKkqkcx::btn_PrintClick);

    setTabOrder(edtgcrmccx, edtcjhcx);
    setTabOrder(edtcjhcx, btn_Query);
    setTabOrder(btn_Query, btn_Down);
    setTabOrder(btn_Down, btn_Print);
    setTabOrder(btn_Print, listv3);
}

void Tfrm_CgsKkqkcx::FormShow()
{
    // What this account downloaded earlier, all buyers.
    ShowPaidAfterDownload(QString());
}

void Tfrm_CgsKkqkcx::ShowPaidAfterDownload(const QString &nsrsbh)
{
    ShowStored(TaxState::Paid, nsrsbh);
}

void Tfrm_CgsKkqkcx::btn_QueryClick()
{
    const ButtonBusy busy(btn_Query);
    // The search reads only the logged-in account's stored rows; nothing is downloaded.
    const auto rows = FindPaidTax(session().NSRSBH, edtgcrmccx->text(), edtcjhcx->text());
    if (!rows) {
        ShowInfo(QStringLiteral("数据库连接出错。"));
        return;
    }
    // An empty result still replaces the list, so no earlier rows remain on screen. Example: three
    // rows report "共查询到3条记录。".
    ShowRecords(*rows);
    ShowInfo(rows->isEmpty() ? QStringLiteral("未查询到相关记录。")
                             : QStringLiteral("共查询到%1条记录。").arg(rows->size()));
}

void Tfrm_CgsKkqkcx::btn_DownClick()
{
    const ButtonBusy busy(btn_Down);
    const std::optional<DownloadRange> range = AskDownloadRange();
    // A cancelled dialog gives no range, and the short-circuit then skips the download.
    if (range && DownloadTaxRecords(TaxState::Paid, *range, FullProcessFlag()))
        ShowPaidAfterDownload(range->nsrsbh);
}

void Tfrm_CgsKkqkcx::btn_PrintClick()
{
    const ButtonBusy busy(btn_Print);
    // Unlike the payment window, an empty list is not passed over quietly here; the user is told
    // to choose a row.
    const int row = ChosenRow(QStringLiteral("请选择需要打印缴款凭证的信息。"));
    if (row < 0)
        return;
    const TWjsxx record = Records()[row];
    const std::optional<Voucher> voucher = DownloadVoucher(record, FullProcessFlag());
    if (!voucher)
        return;
    Tfrm_JkpzReport report(this);
    report.setLines(voucher->lines);
    report.setJKPZXH(voucher->JKPZXH);
    report.setDYSJ(voucher->DYSJ);
    // The name and the tax period come from the list row, and the rest comes from the downloaded
    // voucher.
    report.setNsrmc(record.nsrmc);
    report.setTaxPeriod(record.skssqq, record.skssqz);
    report.exec();
}

} // namespace vpt
