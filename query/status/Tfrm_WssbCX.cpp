/*
 * The declaration status window turns its search boxes into a DeclarationFilter (Conditions),
 * which DateCheckMessage vets. DeclarationListCondition turns that filter, with the account read
 * from the session at construction, into the condition the list model loads. Delete, view,
 * download and void all act on the selected row through the model's accessors. The download asks
 * CG05 for a range picked in Tfrm_SelRQ and keeps it through ImportDeclaredItems; the void calls
 * CG04 and then MarkDeclarationVoided. After a delete, a successful download, a void or a row
 * found gone, the list reloads every row of the account, whatever the boxes hold.
 */
#include "query/status/Tfrm_WssbCX.h"

#include "app/kit/SkinArt.h"
#include "app/kit/TImageButton.h"
#include "app/session/SessionContext.h"
#include "app/session/SessionServiceStep.h"
#include "query/messages/DeclaredMessages.h"
#include "query/status/DeclarationListModel.h"
#include "query/status/DeclarationViewers.h"
#include "query/status/DeclaredImport.h"
#include "query/status/Tfrm_SelRQ.h"
#include "store/db/Database.h"
#include "store/dict/DdUtil.h"
#include "store/services/Clock.h"
#include "store/services/DialogService.h"
#include "store/widgets/KeyFilters.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace vpt {
namespace {

// One message for every database failure of this window, from the list model's reads as well as
// from its own calls.
const QString kDbFailed = QStringLiteral("数据库连接失败。");

QLabel *Caption(const QString &name, const QString &text, QWidget *buddy, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The caption without its colon names the box for assistive tools.
    QString spoken = text;
    spoken.remove(QChar(0xFF1A));
    buddy->setAccessibleName(spoken);
    return label;
}

QLineEdit *Edit(const QString &name, int maxLength, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    edit->setMinimumWidth(160);
    return edit;
}

QDateEdit *DatePicker(const QString &name, const QString &accessibleName, QWidget *parent)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setAccessibleName(accessibleName);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    picker->setMinimumWidth(120);
    return picker;
}

TImageButton *Button(const QString &name, const QString &text, art::ButtonTone tone, QWidget *parent)
{
    auto *button = new TImageButton(text, tone, parent);
    button->setObjectName(name);
    // Buttons are named for assistive tools by their own text.
    button->setAccessibleName(text);
    button->setMinimumSize(QSize(88, 28));
    return button;
}

// A server call or a long import: the busy cursor for its length.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

// The account is copied from the session once, here, and every query and delete of this window
// uses that copy; the download builds its request and import context from the session at the time.
Tfrm_WssbCX::Tfrm_WssbCX(QWidget *parent) : TForm_MDIChild(parent), nsrsbh_(session().NSRSBH)
{
    setObjectName(QStringLiteral("Tfrm_WssbCX"));
    setWindowTitle(caption());
    setFont(art::uiFont(13));

    edt_Gcrmc = Edit(QStringLiteral("edt_Gcrmc"), 80, this);
    lbl_Gcrmc = Caption(QStringLiteral("lbl_Gcrmc"), QStringLiteral("购车人名称："), edt_Gcrmc, this);
    edt_Cjh = Edit(QStringLiteral("edt_Cjh"), 17, this);
    lbl_Cjh = Caption(QStringLiteral("lbl_Cjh"), QStringLiteral("车架号："), edt_Cjh, this);
    edt_Nsrsbh = Edit(QStringLiteral("edt_Nsrsbh"), 20, this);
    lbl_Nsrsbh = Caption(QStringLiteral("lbl_Nsrsbh"), QStringLiteral("购车人纳税人识别号："), edt_Nsrsbh, this);
    edt_Gcrzjhm = Edit(QStringLiteral("edt_Gcrzjhm"), 18, this);
    lbl_Gcrzjhm = Caption(QStringLiteral("lbl_Gcrzjhm"), QStringLiteral("购车人证件号码："), edt_Gcrzjhm, this);
    // Enter in a search box searches.
    const auto search = [this] { btn_QueryClick(); };
    connect(edt_Gcrmc, &QLineEdit::returnPressed, this, search);
    InstallKeyFilter(edt_Cjh, KeyFilterKind::TaxpayerNumber, search);
    InstallKeyFilter(edt_Nsrsbh, KeyFilterKind::TaxpayerNumber, search);
    InstallKeyFilter(edt_Gcrzjhm, KeyFilterKind::IdNumber, search);

    dtpckr_SbrqQ = DatePicker(QStringLiteral("dtpckr_SbrqQ"), QStringLiteral("申报日期起"), this);
    dtpckr_SbrqZ = DatePicker(QStringLiteral("dtpckr_SbrqZ"), QStringLiteral("申报日期止"), this);
    // They start disabled to match "全部", the combo's first entry; cbb_SbqkChange enables them for
    // later statuses.
    dtpckr_SbrqQ->setEnabled(false);
    dtpckr_SbrqZ->setEnabled(false);
    lbl_Sbrq = new QLabel(QStringLiteral("申报日期："), this);
    lbl_Sbrq->setObjectName(QStringLiteral("lbl_Sbrq"));
    lbl_Sbrq->setBuddy(dtpckr_SbrqQ);
    dtpckr_LrrqQ = DatePicker(QStringLiteral("dtpckr_LrrqQ"), QStringLiteral("录入日期起"), this);
    dtpckr_LrrqZ = DatePicker(QStringLiteral("dtpckr_LrrqZ"), QStringLiteral("录入日期止"), this);
    lbl_Lrrq = new QLabel(QStringLiteral("录入日期："), this);
    lbl_Lrrq->setObjectName(QStringLiteral("lbl_Lrrq"));
    lbl_Lrrq->setBuddy(dtpckr_LrrqQ);
    cbb_Sbqk = new QComboBox(this);
    cbb_Sbqk->setObjectName(QStringLiteral("cbb_Sbqk"));
    cbb_Sbqk->setMinimumWidth(160);
    lbl_Sbqk = Caption(QStringLiteral("lbl_Sbqk"), QStringLiteral("申报情况："), cbb_Sbqk, this);
    connect(cbb_Sbqk, &QComboBox::currentIndexChanged, this, &Tfrm_WssbCX::cbb_SbqkChange);

    btn_Query = Button(QStringLiteral("btn_Query"), QStringLiteral("查询"), art::ButtonTone::Primary, this);
    btn_Reset = Button(QStringLiteral("btn_Reset"), QStringLiteral("重置"), art::ButtonTone::Secondary, this);
    btn_Del = Button(QStringLiteral("btn_Del"), QStringLiteral("删除"), art::ButtonTone::Secondary, this);
    btn_View = Button(QStringLiteral("btn_View"), QStringLiteral("申报查看"), art::ButtonTone::Secondary, this);
    btn_DownInfo = Button(QStringLiteral("btn_DownInfo"), QStringLiteral("下载已申报车辆信息"), art::ButtonTone::Primary, this);
    btn_DownInfo->setMinimumWidth(160);
    btn_Zf = Button(QStringLiteral("btn_Zf"), QStringLiteral("作废"), art::ButtonTone::Secondary, this);
    btn_Zf->setVisible(false);
    connect(btn_Query, &QAbstractButton::clicked, this, &Tfrm_WssbCX::btn_QueryClick);
    connect(btn_Reset, &QAbstractButton::clicked, this, &Tfrm_WssbCX::btn_ResetClick);
    connect(btn_Del, &QAbstractButton::clicked, this, &Tfrm_WssbCX::btn_DelClick);
    connect(btn_View, &QAbstractButton::clicked, this, &Tfrm_WssbCX::btn_ViewClick);
    connect(btn_DownInfo, &QAbstractButton::clicked, this, &Tfrm_WssbCX::btn_DownInfoClick);
    connect(btn_Zf, &QAbstractButton::clicked, this, &Tfrm_WssbCX::btn_ZfClick);

    model_ = new DeclarationListModel(this);
    listv_Wssbcx = new QTableView(this);
    listv_Wssbcx->setObjectName(QStringLiteral("listv_Wssbcx"));
    listv_Wssbcx->setAccessibleName(QStringLiteral("申报信息列表"));
    listv_Wssbcx->setModel(model_);
    listv_Wssbcx->setSelectionBehavior(QAbstractItemView::SelectRows);
    listv_Wssbcx->setSelectionMode(QAbstractItemView::SingleSelection);
    listv_Wssbcx->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listv_Wssbcx->setShowGrid(true);
    listv_Wssbcx->setWordWrap(false);
    // A click on a column header sorts by it; a query lists in its own order.
    listv_Wssbcx->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    listv_Wssbcx->setSortingEnabled(true);
    listv_Wssbcx->verticalHeader()->setVisible(false);
    // Rows of one fixed height: the view never measures a dealer's
    // hundred thousand rows one by one.
    listv_Wssbcx->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    listv_Wssbcx->verticalHeader()->setDefaultSectionSize(24);
    listv_Wssbcx->horizontalHeader()->setHighlightSections(false);
    // Double-click or Enter on a row opens it, as 申报查看 does.
    connect(listv_Wssbcx, &QAbstractItemView::activated, this, [this] { btn_ViewClick(); });
    // Rows are read while the list paints; a failure is told once painting is over.
    connect(model_, &DeclarationListModel::readFailed, this, [] { ShowInfo(kDbFailed); }, Qt::QueuedConnection);

    auto *conditions = new QGridLayout;
    conditions->setHorizontalSpacing(8);
    conditions->setVerticalSpacing(8);
    conditions->addWidget(lbl_Gcrmc, 0, 0);
    conditions->addWidget(edt_Gcrmc, 0, 1, 1, 3);
    conditions->addWidget(lbl_Cjh, 0, 4);
    conditions->addWidget(edt_Cjh, 0, 5, 1, 3);
    conditions->addWidget(lbl_Nsrsbh, 1, 0);
    conditions->addWidget(edt_Nsrsbh, 1, 1, 1, 3);
    conditions->addWidget(lbl_Gcrzjhm, 1, 4);
    conditions->addWidget(edt_Gcrzjhm, 1, 5, 1, 3);
    // The two 至 labels point at the end pickers, so each date range has a buddy for both of its
    // pickers.
    auto *to1 = new QLabel(QStringLiteral("至"), this);
    to1->setObjectName(QStringLiteral("lbl_SbrqZ"));
    to1->setBuddy(dtpckr_SbrqZ);
    auto *to2 = new QLabel(QStringLiteral("至"), this);
    to2->setObjectName(QStringLiteral("lbl_LrrqZ"));
    to2->setBuddy(dtpckr_LrrqZ);
    lbl_Sbrq->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbl_Lrrq->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    conditions->addWidget(lbl_Lrrq, 2, 0);
    conditions->addWidget(dtpckr_LrrqQ, 2, 1);
    conditions->addWidget(to2, 2, 2, Qt::AlignCenter);
    conditions->addWidget(dtpckr_LrrqZ, 2, 3);
    conditions->addWidget(lbl_Sbqk, 2, 4);
    conditions->addWidget(cbb_Sbqk, 2, 5, 1, 3);
    conditions->addWidget(lbl_Sbrq, 3, 0);
    conditions->addWidget(dtpckr_SbrqQ, 3, 1);
    conditions->addWidget(to1, 3, 2, Qt::AlignCenter);
    conditions->addWidget(dtpckr_SbrqZ, 3, 3);
    // The empty column 8 takes the spare width, so the boxes keep their own size.
    conditions->setColumnStretch(8, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    for (QWidget *button : {static_cast<QWidget *>(btn_Query), static_cast<QWidget *>(btn_Reset),
                            static_cast<QWidget *>(btn_Del), static_cast<QWidget *>(btn_View),
                            static_cast<QWidget *>(btn_DownInfo), static_cast<QWidget *>(btn_Zf)})
        buttons->addWidget(button);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
    layout->addLayout(conditions);
    layout->addLayout(buttons);
    layout->addWidget(listv_Wssbcx, 1);

    setTabOrder(edt_Gcrmc, edt_Cjh);
    setTabOrder(edt_Cjh, edt_Nsrsbh);
    setTabOrder(edt_Nsrsbh, edt_Gcrzjhm);
    setTabOrder(edt_Gcrzjhm, dtpckr_LrrqQ);
    setTabOrder(dtpckr_LrrqQ, dtpckr_LrrqZ);
    setTabOrder(dtpckr_LrrqZ, cbb_Sbqk);
    setTabOrder(cbb_Sbqk, dtpckr_SbrqQ);
    setTabOrder(dtpckr_SbrqQ, dtpckr_SbrqZ);
    setTabOrder(dtpckr_SbrqZ, btn_Query);
    setTabOrder(btn_Query, btn_Reset);
    setTabOrder(btn_Reset, btn_Del);
    setTabOrder(btn_Del, btn_View);
    setTabOrder(btn_View, btn_DownInfo);
    setTabOrder(btn_DownInfo, listv_Wssbcx);
}

void Tfrm_WssbCX::showEvent(QShowEvent *event)
{
    TForm_MDIChild::showEvent(event);
    // shown_ makes the first show of the window the only one that resets the conditions and loads
    // the list; later shows keep both.
    if (event->spontaneous() || shown_)
        return;
    shown_ = true;
    FormShow();
}

void Tfrm_WssbCX::FormShow()
{
    // Conditions are reset before the first load, which lists every row of the account with no
    // filter and no count message.
    ResetConditions();
    QHeaderView *header = listv_Wssbcx->horizontalHeader();
    header->setMinimumSectionSize(25);
    const auto &columns = DeclarationListModel::Columns();
    // Each width is at least 25, the minimum section size just set.
    for (int i = 0; i < columns.size(); ++i)
        header->resizeSection(i, qMax(columns[i].width, 25));
    QueryDeclarations(std::nullopt, false);
    edt_Gcrmc->setFocus();
}

void Tfrm_WssbCX::ResetConditions()
{
    for (QLineEdit *box : {edt_Gcrmc, edt_Cjh, edt_Nsrsbh, edt_Gcrzjhm})
        box->clear();
    {
        // Clearing and refilling would emit index changes (-1, then 0); the blocker silences them,
        // and cbb_SbqkChange is then called once with the index that results.
        const QSignalBlocker quiet(cbb_Sbqk);
        cbb_Sbqk->clear();
        QStringList names{QStringLiteral("全部")};
        // The dictionary's names follow "全部", so combo index i above 0 is entry i of list "sbqk"
        // counted from 1, the numbering DeclarationFilter::statusIndex uses.
        DdUtil().ListNames(QStringLiteral("sbqk"), names);
        cbb_Sbqk->addItems(names);
        cbb_Sbqk->setCurrentIndex(0);
    }
    cbb_SbqkChange(0);
    // Both ranges run from a year before today to today; a reset does not search again, so the
    // list stays until the next search.
    const QDate today = clock().today();
    dtpckr_SbrqQ->setDate(today.addYears(-1));
    dtpckr_LrrqQ->setDate(today.addYears(-1));
    dtpckr_SbrqZ->setDate(today);
    dtpckr_LrrqZ->setDate(today);
}

void Tfrm_WssbCX::btn_ResetClick() { ResetConditions(); }

void Tfrm_WssbCX::cbb_SbqkChange(int index)
{
    // "全部" and the first status (not yet filed) have no filing date.
    dtpckr_SbrqQ->setEnabled(index > 1);
    dtpckr_SbrqZ->setEnabled(index > 1);
}

DeclarationFilter Tfrm_WssbCX::Conditions() const
{
    // Every box is read as it stands, the filing dates included even while disabled;
    // DeclarationListCondition and DateCheckMessage decide what they count for. statusCode is
    // looked up from the shown name and stays empty for "全部".
    DeclarationFilter f;
    f.buyerName = edt_Gcrmc->text();
    f.vin = edt_Cjh->text();
    f.buyerNsrsbh = edt_Nsrsbh->text();
    f.buyerId = edt_Gcrzjhm->text();
    f.statusIndex = cbb_Sbqk->currentIndex();
    if (f.statusIndex > 0)
        f.statusCode = DdUtil().NameToCode(QStringLiteral("sbqk"), cbb_Sbqk->currentText());
    f.filedFrom = dtpckr_SbrqQ->date();
    f.filedTo = dtpckr_SbrqZ->date();
    f.enteredFrom = dtpckr_LrrqQ->date();
    f.enteredTo = dtpckr_LrrqZ->date();
    return f;
}

bool Tfrm_WssbCX::CheckDates()
{
    const QString message = DateCheckMessage(Conditions(), clock().today());
    if (message.isEmpty())
        return true;
    // Whichever date fails, the message is shown together with the entry-date start picker.
    ShowInfo(message, dtpckr_LrrqQ);
    return false;
}

void Tfrm_WssbCX::btn_QueryClick()
{
    // A search with unacceptable dates leaves the list as it was.
    if (CheckDates())
        QueryDeclarations(Conditions(), true);
}

void Tfrm_WssbCX::QueryDeclarations(const std::optional<DeclarationFilter> &filter, bool report)
{
    // On a failed load the old list stays and only the failure is told; report adds the number of
    // rows found, with its own message for zero.
    bool loaded = false;
    {
        // The busy cursor's scope ends before any message box, so the boxes show the normal
        // cursor.
        BusyCursor busy;
        loaded = model_->load(DeclarationListCondition(nsrsbh_, filter), DdUtil());
    }
    if (!loaded) {
        ShowInfo(kDbFailed);
        return;
    }
    {
        QHeaderView *header = listv_Wssbcx->horizontalHeader();
        // The new list is in query order, so the sort indicator is cleared; blocking the header's
        // signals keeps the view from reacting to this change.
        const QSignalBlocker quiet(header);
        header->setSortIndicator(-1, Qt::AscendingOrder);
    }
    if (!report)
        return;
    const int count = model_->rowCount();
    if (count == 0)
        ShowInfo(QStringLiteral("未查询到相关数据。"));
    else
        ShowInfo(QStringLiteral("共查询到%1条数据。").arg(count));
}

int Tfrm_WssbCX::SelectedRow() const
{
    // With single selection the first selected row is the only one; -1 when none is selected.
    const QModelIndexList rows = listv_Wssbcx->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void Tfrm_WssbCX::btn_DelClick()
{
    const int row = SelectedRow();
    if (row < 0) {
        ShowInfo(QStringLiteral("请您选择需要删除的信息。"));
        return;
    }
    // The list's cached status is only a first check before asking; DeleteDeclaration checks again
    // in its statement. A row whose values could not be read has an empty status and passes this
    // check.
    if (model_->statusAt(row) == QLatin1String(kSbztFiled)) {
        ShowInfo(QStringLiteral("选中的记录已经申报成功，不能删除。"));
        return;
    }
    if (!AskConfirm(QStringLiteral("确认要删除该条数据？")))
        return;
    // Except after a database failure, the list is then reloaded with no filter and no count
    // message.
    switch (DeleteDeclaration(model_->idAt(row), nsrsbh_)) {
    case DeleteOutcome::DatabaseFailed:
        ShowInfo(QStringLiteral("数据库连接出错。"));
        return;
    case DeleteOutcome::NotDeleted:
        // Filed or removed meanwhile from another workstation: show how it is now.
        ShowInfo(QStringLiteral("该条数据已申报成功或已被删除，未删除。"));
        break;
    case DeleteOutcome::Deleted:
        ShowInfo(QStringLiteral("删除成功。"));
        break;
    }
    QueryDeclarations(std::nullopt, false);
}

void Tfrm_WssbCX::btn_ViewClick()
{
    const int row = SelectedRow();
    if (row < 0) {
        ShowInfo(QStringLiteral("请您选择需要查看的信息。"));
        return;
    }
    // The window shows the row as it is stored now, every column of it.
    bool failed = false;
    const std::optional<TWssbxx> stored = ReadDeclaration(model_->idAt(row), &failed);
    // failed tells a database failure apart from a row that is gone; the gone case reloads the
    // list so the row leaves it too.
    if (failed) {
        ShowInfo(kDbFailed);
        return;
    }
    if (!stored) {
        ShowInfo(QStringLiteral("该条数据已被删除。"));
        QueryDeclarations(std::nullopt, false);
        return;
    }
    // The viewer is chosen by the kind as stored now, not by the list's cached one.
    const DeclarationViewer *found = FindDeclarationViewer(stored->SBZL);
    if (!found) {
        ShowInfo(QStringLiteral("暂不能查看该申报方式的申报表。"));
        return;
    }
    // A copy of the viewer is called, so a change to the registry while it runs cannot touch the
    // function being run.
    const DeclarationViewer viewer = *found;
    // The row is copied into one shared object, which the session holds as the current declaration
    // and the viewer receives; the mark set after the call is seen through both.
    auto record = std::make_shared<TWssbxx>(*stored);
    record->OpenForViewing = QStringLiteral("1");
    session().CurrentDeclaration = record;
    viewer(this, record);
    // Handed over: the record stays current, but no later declaration
    // window takes it for one it has to load.
    record->OpenForViewing = QStringLiteral("2");
}

void Tfrm_WssbCX::btn_DownInfoClick()
{
    // The dialog lives on the stack for this call; a cancelled dialog downloads nothing.
    Tfrm_SelRQ dates(this);
    if (dates.exec() != QDialog::Accepted)
        return;
    // The list reloads, with its count, only when a file kept at least one declaration.
    if (DownloadDeclared(dates.startDate(), dates.endDate()))
        QueryDeclarations(std::nullopt, true);
}

bool Tfrm_WssbCX::DownloadDeclared(const QDate &from, const QDate &to)
{
    const QString format = QStringLiteral("yyyy-MM-dd");
    ServiceStep step = SessionServiceStep(QStringLiteral("CG05"), CallKind::Plain, QString());
    step.requestText = BuildCg05Request(session().NSRSBH, from.toString(format), to.toString(format));
    bool kept = false;
    // The busy cursor covers the whole service call and the import of each answered file, the
    // import's messages included.
    BusyCursor busy;
    RunServiceStep(step, [&](const QString &file) {
        // The import comes first in the expression, so every file is imported even after an
        // earlier one kept rows; with kept first, || would skip the later imports. The callback
        // returns whether any file so far was kept.
        kept = ImportDeclaredFile(file) || kept;
        return kept;
    });
    return kept;
}

bool Tfrm_WssbCX::ImportDeclaredFile(const QString &file)
{
    const std::optional<QList<DeclaredItem>> items = ReadDeclaredFile(file);
    if (!items) {
        ShowInfo(QStringLiteral("下载的申报信息无法读取。"));
        return false;
    }
    // An empty answer keeps nothing and is not told.
    if (items->isEmpty())
        return false;
    const SessionContext &s = session();
    // The owner is the session's account with its fourth member empty; new rows get the session's
    // hall and today.
    const DeclaredImportContext context{{s.NSRSF, s.NSRSBH, s.SFZJHM, QString()}, s.swjgmc, s.swjgdm, clock().today()};
    const DeclaredImportResult result = ImportDeclaredItems(*items, context, DdUtil());
    if (result.databaseFailed) {
        ShowInfo(kDbFailed);
        return false;
    }
    // Unless the database fails, each item is either kept or listed as unknown, so at least one
    // line is shown; two unknown items list as "vehicle（申报类型 kind）" twice, joined by 、 after their
    // count.
    QStringList lines;
    if (result.kept > 0)
        lines << QStringLiteral("成功获取%1条车辆申报信息。").arg(result.kept);
    if (!result.unknown.isEmpty()) {
        QStringList skipped;
        for (const DeclaredItem &item : result.unknown)
            skipped << QStringLiteral("%1（申报类型%2）").arg(item.clsbdh, item.sblx);
        lines << QStringLiteral("以下%1条申报信息的申报类型无法识别，未保存：").arg(result.unknown.size())
                + skipped.join(QStringLiteral("、"));
    }
    ShowInfo(lines.join(QLatin1Char('\n')));
    // Only kept declarations make the caller reload; a file holding only unknown items is told but
    // does not reload the list.
    return result.kept > 0;
}

void Tfrm_WssbCX::btn_ZfClick() { VoidDeclaration(SelectedRow()); }

void Tfrm_WssbCX::VoidDeclaration(int row)
{
    if (row < 0) {
        ShowInfo(QStringLiteral("请您选择需要作废的信息。"));
        return;
    }
    // Only rows the list shows as filed go on; the request names the buyer taxpayer number and the
    // vehicle as listed.
    if (model_->statusAt(row) != QLatin1String(kSbztFiled)) {
        ShowInfo(QStringLiteral("选中的记录未申报成功，不能作废。"));
        return;
    }
    if (!AskConfirm(QStringLiteral("确认要作废该条数据？")))
        return;
    ServiceStep step = SessionServiceStep(QStringLiteral("CG04"), CallKind::HallBound, QString());
    step.requestText = BuildCg04Request(model_->buyerNsrsbhAt(row), model_->vinAt(row));
    ServiceOutcome outcome;
    bool answered = false;
    // answered tells a call that read an answer file apart from one that produced none; only the
    // former has an outcome whose message is shown here.
    const bool voided = RunServiceStep(step, [&](const QString &file) {
        answered = true;
        outcome = ReadDeclarationVoid(file);
        return outcome.ok;
    });
    if (!voided) {
        if (answered)
            ShowInfo(outcome.message.isEmpty() ? QStringLiteral("作废失败。") : outcome.message);
        return;
    }
    // The server has voided the filing by this point, so a failure here leaves the stored status
    // as it was.
    if (!MarkDeclarationVoided(model_->idAt(row))) {
        ShowInfo(kDbFailed);
        return;
    }
    // The service's own message is preferred, with a default when it sends none.
    ShowInfo(outcome.message.isEmpty() ? QStringLiteral("作废成功。") : outcome.message);
    QueryDeclarations(std::nullopt, false);
}

} // namespace vpt
