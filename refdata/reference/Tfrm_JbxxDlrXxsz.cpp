/*
 * Lists the logged-in taxpayer's filing agents, optionally filtered by a name fragment, and lets
 * the user download them from the server or mark one as the default. The member QueryAgents is the
 * one place that reloads agents_ and refills listv3, keeping list row i equal to agents_[i].
 * Opening the window, the query button, the callback passed to NewEdit, a download and a default
 * change all refill through it. btn_MrClick uses the selected row to pick the agent out of
 * agents_.
 */
#include "refdata/reference/Tfrm_JbxxDlrXxsz.h"

#include "app/kit/TImageButton.h"
#include "app/session/CheckDefaults.h"
#include "app/session/SessionContext.h"
#include "refdata/forms/FormParts.h"
#include "refdata/reference/ListWindow.h"
#include "store/dict/DdUtil.h"
#include "store/services/DialogService.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vpt {

Tfrm_JbxxDlrXxsz::Tfrm_JbxxDlrXxsz(QWidget *parent) : TForm_MDIChild(parent)
{
    setObjectName(QStringLiteral("Tfrm_JbxxDlrXxsz"));
    setWindowTitle(QStringLiteral("代理人信息管理"));
    edt_Dlrmc = NewEdit(this, QStringLiteral("edt_Dlrmc"), 255, KeyFilterKind::Text, [this] { btn_QueryClick(); });
    btn_Query = NewButton(this, QStringLiteral("btn_Query"), QStringLiteral("查询"));
    btn_DownDlrInfo = NewButton(this, QStringLiteral("btn_DownDlrInfo"), QStringLiteral("下载代理人信息"));
    btn_DownDlrInfo->setFixedWidth(140);
    btn_Mr = NewButton(this, QStringLiteral("btn_Mr"), QStringLiteral("设为默认"), art::ButtonTone::Secondary);
    cbb_Mrbz = NewDefaultSelector(this);
    listv3 = NewListView(this, {{QStringLiteral("序号"), 45, Qt::AlignHCenter},
                                {QStringLiteral("代理人名称"), 200, Qt::AlignLeft},
                                {QStringLiteral("代理人地址"), 200, Qt::AlignLeft},
                                {QStringLiteral("默认代理标识"), 200, Qt::AlignLeft}});
    listv3->setAccessibleName(QStringLiteral("代理人"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(NewHeading(this, QStringLiteral("代理人信息")));
    auto *search = new QGridLayout;
    AddFormRow(search, 0, QStringLiteral("代理人名称："), edt_Dlrmc);
    search->addWidget(btn_Query, 0, 2);
    search->addWidget(btn_DownDlrInfo, 0, 3);
    search->addWidget(btn_Mr, 0, 4);
    search->setColumnStretch(5, 1);
    layout->addLayout(search);
    layout->addWidget(listv3);

    connect(btn_Query, &QAbstractButton::clicked, this, &Tfrm_JbxxDlrXxsz::btn_QueryClick);
    connect(btn_DownDlrInfo, &QAbstractButton::clicked, this, &Tfrm_JbxxDlrXxsz::btn_DownDlrInfoClick);
    connect(btn_Mr, &QAbstractButton::clicked, this, &Tfrm_JbxxDlrXxsz::btn_MrClick);
    setTabOrder(edt_Dlrmc, btn_Query);
    setTabOrder(btn_Query, btn_DownDlrInfo);
    setTabOrder(btn_DownDlrInfo, btn_Mr);
    setTabOrder(btn_Mr, listv3);
}

void Tfrm_JbxxDlrXxsz::showEvent(QShowEvent *event)
{
    TForm_MDIChild::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void Tfrm_JbxxDlrXxsz::FormShow()
{
    edt_Dlrmc->clear();
    // An empty name selects every agent, and the name box is cleared so it matches the unfiltered
    // list; no count is reported on open.
    QueryAgents({}, false);
}

void Tfrm_JbxxDlrXxsz::QueryAgents(const QString &name, bool showCount)
{
    // The vpt:: prefix is needed because this member hides the free QueryAgents of the same name;
    // without it the call would resolve to this member, which takes a different argument list.
    const std::optional<QList<TDlrxx>> agents = vpt::QueryAgents(session().NSRSBH, name);
    if (!agents) {
        ShowInfo(kDbFailedMessage);
        return;
    }
    agents_ = *agents;
    QList<QStringList> cells;
    QList<bool> defaults;
    for (const TDlrxx &a : agents_) {
        // Agents mark the default with "Y" in mrbz, unlike halls and handlers, which use "1" in
        // mrbs.
        const bool isDefault = a.mrbz == QLatin1String("Y");
        cells << QStringList{a.dlrmc, a.dlrdz, YesNo(isDefault)};
        defaults << isDefault;
    }
    FillListRows(listv3, cells, defaults);
    // Only an explicit search reports a count; for example, a search matching 3 agents passes 3 to
    // CountMessage. Refills after a download or a default change stay silent.
    if (showCount)
        ShowInfo(CountMessage(agents_.size()));
}

void Tfrm_JbxxDlrXxsz::btn_QueryClick() { QueryAgents(edt_Dlrmc->text(), true); }

void Tfrm_JbxxDlrXxsz::btn_DownDlrInfoClick()
{
    const StepOutcome outcome = DownloadAgents();
    if (outcome.ok) {
        // The filter is cleared before refilling so the downloaded agents are shown in full rather
        // than through an old search.
        edt_Dlrmc->clear();
        QueryAgents({}, false);
        ShowInfo(QStringLiteral("代理人信息下载成功。"));
    } else if (!outcome.message.isEmpty()) {
        ShowInfo(outcome.message);
    }
}

void Tfrm_JbxxDlrXxsz::btn_MrClick()
{
    if (agents_.isEmpty())
        return;
    const int row = SelectedRow(listv3);
    if (row < 0) {
        ShowInfo(QStringLiteral("请您选择代理人信息。"), listv3);
        return;
    }
    if (cbb_Mrbz->currentIndex() <= 0) {
        ShowInfo(QStringLiteral("请选择默认标识。"));
        return;
    }
    // Both codes come from the "dlrmrbz" list, not the "mrbz" list the hall and handler windows
    // use. The selected agent gets the chosen code and every other agent of its taxpayer gets the
    // code of "否", so choosing "否" leaves the taxpayer with no default agent.
    const QString flag = DdUtil().NameToCode(QStringLiteral("dlrmrbz"), cbb_Mrbz->currentText());
    const QString notDefault = DdUtil().NameToCode(QStringLiteral("dlrmrbz"), QStringLiteral("否"));
    switch (SetDefaultAgent(agents_[row], flag, notDefault)) {
    case SaveResult::Saved:
        QueryAgents({}, false);
        ShowInfo(QStringLiteral("设置默认代理人成功。"));
        return;
    case SaveResult::NoRow:
        // The agent's row is gone, for instance after a download replaced the agents; the list is
        // reloaded unfiltered so the user can choose again.
        QueryAgents({}, false);
        ShowInfo(QStringLiteral("该代理人已不在列表中，请重新选择。"));
        return;
    case SaveResult::DbFailed:
        ShowInfo(kDbFailedMessage);
        return;
    }
}

} // namespace vpt
