/*
 * Shows the tax service halls, which every account shares, in listv3 and lets the user download
 * them anew or mark one as the default. ShowHalls is the one path that reloads halls_ from the
 * database and refills the list, so list row i stays halls_[i]. Opening the window, a successful
 * download, and a saved or missing default row all refresh through it. btn_MrClick maps the
 * selected row back to halls_ to get the hall's code.
 */
#include "refdata/reference/Tfrm_JbxxBsdt.h"

#include "app/kit/TImageButton.h"
#include "app/session/CheckDefaults.h"
#include "refdata/forms/FormParts.h"
#include "refdata/reference/ListWindow.h"
#include "store/dict/DdUtil.h"
#include "store/services/DialogService.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vpt {

Tfrm_JbxxBsdt::Tfrm_JbxxBsdt(QWidget *parent) : TForm_MDIChild(parent)
{
    setObjectName(QStringLiteral("Tfrm_JbxxBsdt"));
    setWindowTitle(QStringLiteral("办税服务大厅管理"));
    btn_DownDlrInfo = NewButton(this, QStringLiteral("btn_DownDlrInfo"), QStringLiteral("下载办税大厅信息"));
    btn_DownDlrInfo->setFixedWidth(150);
    btn_Mr = NewButton(this, QStringLiteral("btn_Mr"), QStringLiteral("设为默认"), art::ButtonTone::Secondary);
    cbb_Mrbz = NewDefaultSelector(this);
    listv3 = NewListView(this, {{QStringLiteral("序号"), 45, Qt::AlignHCenter},
                                {QStringLiteral("税务机关名称"), 400, Qt::AlignLeft},
                                {QStringLiteral("地址"), 400, Qt::AlignLeft},
                                {QStringLiteral("联系电话"), 200, Qt::AlignLeft},
                                {QStringLiteral("默认标识"), 200, Qt::AlignLeft}});
    listv3->setAccessibleName(QStringLiteral("办税服务大厅"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(NewHeading(this, QStringLiteral("办税服务大厅信息")));
    auto *bar = new QHBoxLayout;
    bar->addWidget(btn_DownDlrInfo);
    bar->addWidget(btn_Mr);
    bar->addStretch();
    layout->addLayout(bar);
    layout->addWidget(listv3);

    connect(btn_DownDlrInfo, &QAbstractButton::clicked, this, &Tfrm_JbxxBsdt::btn_DownDlrInfoClick);
    connect(btn_Mr, &QAbstractButton::clicked, this, &Tfrm_JbxxBsdt::btn_MrClick);
    setTabOrder(btn_DownDlrInfo, btn_Mr);
    setTabOrder(btn_Mr, listv3);
}

void Tfrm_JbxxBsdt::showEvent(QShowEvent *event)
{
    TForm_MDIChild::showEvent(event);
    // Non-spontaneous show events come from the program showing the window, so the halls are
    // reloaded each time it is opened, but not when the window system merely re-exposes it.
    if (!event->spontaneous())
        FormShow();
}

void Tfrm_JbxxBsdt::FormShow() { ShowHalls(); }

void Tfrm_JbxxBsdt::ShowHalls()
{
    const std::optional<QList<TBsfwdtxx>> halls = LoadHalls();
    if (!halls) {
        ShowInfo(kDbFailedMessage);
        return;
    }
    // halls_ changes only after a successful load; on failure both it and the list keep their old
    // rows, so row indexes stay in step.
    halls_ = *halls;
    QList<QStringList> cells;
    QList<bool> defaults;
    for (const TBsfwdtxx &h : halls_) {
        // A hall is the default when mrbs is "1"; that one test drives both the Yes/No text of the
        // last column and the row's default mark passed to FillListRows.
        const bool isDefault = h.mrbs == QLatin1String("1");
        cells << QStringList{h.swjgmc, h.dz, h.lxdh, YesNo(isDefault)};
        defaults << isDefault;
    }
    FillListRows(listv3, cells, defaults);
}

void Tfrm_JbxxBsdt::btn_DownDlrInfoClick()
{
    const StepOutcome outcome = DownloadHalls();
    if (outcome.ok) {
        ShowHalls();
        ShowInfo(QStringLiteral("办税大厅信息获取成功。"));
    } else if (!outcome.message.isEmpty()) {
        ShowInfo(outcome.message);
    }
}

void Tfrm_JbxxBsdt::btn_MrClick()
{
    if (halls_.isEmpty())
        return;
    const int row = SelectedRow(listv3);
    if (row < 0) {
        ShowInfo(QStringLiteral("请您选择办税服务大厅信息。"), listv3);
        return;
    }
    // Index 0 of the selector counts as no choice, and -1 (an empty selector) is caught by the
    // same test.
    if (cbb_Mrbz->currentIndex() <= 0) {
        ShowInfo(QStringLiteral("请选择默认标识。"));
        return;
    }
    const QString flag = DdUtil().NameToCode(QStringLiteral("mrbz"), cbb_Mrbz->currentText());
    switch (SetDefaultHall(halls_[row].swjgdm, flag)) {
    case SaveResult::Saved:
        ShowHalls();
        ShowInfo(QStringLiteral("设置成功。"));
        return;
    // No stored row has this hall's code any more, for instance after a download replaced the
    // halls; the list is reloaded so the user can pick again.
    case SaveResult::NoRow:
        ShowHalls();
        ShowInfo(QStringLiteral("该办税服务大厅已不在列表中，请重新选择。"));
        return;
    case SaveResult::DbFailed:
        ShowInfo(kDbFailedMessage);
        return;
    }
}

} // namespace vpt
