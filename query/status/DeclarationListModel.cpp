/*
 * Presents the query's rows to a table view while reading as little as possible. load keeps only
 * the ids in query order and an identity order_. valuesAt reads a page of rows into the rows_
 * cache the first time the view asks for any of them. sort reorders order_ alone, after reading
 * one column for every id. ids_ stays fixed between loads and order_ maps each shown row to an
 * index into it, so every accessor goes row → order_ → ids_ → rows_. A failed read while painting
 * is reported through readFailed at most once per load.
 */
#include "query/status/DeclarationListModel.h"

#include "query/status/DeclarationList.h"
#include "store/dict/DdUtil.h"

#include <algorithm>
#include <numeric>

namespace vpt {
namespace {

// Display columns 1 to 18 show ListedColumns() 1 to 18; these two by name.
constexpr int kKindColumn = 1;
constexpr int kStatusColumn = 8;
// Stored positions of the vehicle and the buyer taxpayer number, which vinAt and buyerNsrsbhAt
// read for the void request.
constexpr int kVinColumn = 2;
constexpr int kBuyerNsrsbhColumn = 4;
// Rows read together when the view first shows one of them.
constexpr int kPage = 200;

// Maps the codes "1" to "4" of a dictionary list to their names; any other code is absent from the
// map, so data() shows it and sort() compares it as empty text.
QHash<QString, QString> NamesOf(const TDdUtil &dict, const QString &list)
{
    QHash<QString, QString> names;
    for (const char *code : {"1", "2", "3", "4"})
        names.insert(QString::fromLatin1(code), dict.CodeToName(list, QString::fromLatin1(code)));
    return names;
}

} // namespace

const QList<DeclarationListModel::Column> &DeclarationListModel::Columns()
{
    // Built once on the first call; the captions are UTF-16 literals, so the pointers stay valid
    // for the whole run. Right alignment also marks the amount columns that sort() compares as
    // numbers.
    static const QList<Column> columns = {
        {u"序号", 40, Qt::AlignHCenter},       {u"申报方式", 150, Qt::AlignLeft},     {u"车架号", 150, Qt::AlignLeft},
        {u"购车人名称", 200, Qt::AlignLeft},   {u"购车人纳税人识别号", 200, Qt::AlignLeft},
        {u"购车人证件号", 150, Qt::AlignLeft}, {u"录入日期", 90, Qt::AlignLeft},     {u"申报日期", 90, Qt::AlignLeft},
        {u"申报状态", 90, Qt::AlignLeft},     {u"发票号码", 100, Qt::AlignLeft},     {u"发票代码", 100, Qt::AlignLeft},
        {u"开票日期", 90, Qt::AlignLeft},     {u"不含税价格", 100, Qt::AlignRight},  {u"价外费用", 100, Qt::AlignRight},
        {u"关税完税价格", 100, Qt::AlignRight}, {u"关税", 100, Qt::AlignRight},      {u"消费税", 100, Qt::AlignRight},
        {u"厂牌型号", 150, Qt::AlignLeft},     {u"申报结果说明", 300, Qt::AlignLeft},
    };
    return columns;
}

DeclarationListModel::DeclarationListModel(QObject *parent) : QAbstractTableModel(parent) {}

bool DeclarationListModel::load(const QString &condition, const TDdUtil &dict)
{
    // The ids are read before the reset begins, so a failed read returns with the view, the ids
    // and the cache untouched.
    std::optional<QList<int>> ids = LoadDeclarationIds(condition);
    if (!ids)
        return false;
    beginResetModel();
    condition_ = condition;
    ids_ = std::move(*ids);
    order_.resize(ids_.size());
    std::iota(order_.begin(), order_.end(), 0);
    // Emptying the cache makes every row be read again under the new condition; the condition
    // itself is kept for sort(), and clearing failed_ lets a failure after this load be reported
    // again.
    rows_.clear();
    failed_ = false;
    kindNames_ = NamesOf(dict, QStringLiteral("sbfs"));
    statusNames_ = NamesOf(dict, QStringLiteral("sbqk"));
    endResetModel();
    return true;
}

void DeclarationListModel::clear()
{
    beginResetModel();
    condition_.clear();
    ids_.clear();
    order_.clear();
    rows_.clear();
    endResetModel();
}

// The returned reference points into rows_ or at a static empty list, and a later insert into
// rows_ may move it, so callers copy it at once as value() does; out-of-range rows and a failed
// page read give the empty list.
const QStringList &DeclarationListModel::valuesAt(int row) const
{
    static const QStringList none;
    if (row < 0 || row >= order_.size())
        return none;
    const int id = ids_[order_[row]];
    auto it = rows_.constFind(id);
    if (it != rows_.cend())
        return *it;
    // The page of shown rows around it, as far as not read yet.
    const int first = row - row % kPage;
    QList<int> page;
    for (int r = first; r < qMin(first + kPage, int(order_.size())); ++r)
        if (!rows_.contains(ids_[order_[r]]))
            page << ids_[order_[r]];
    const std::optional<QHash<int, QStringList>> read = LoadDeclarationRows(page);
    if (!read) {
        if (!failed_) {
            failed_ = true;
            // data() is const, hence the cast to emit; failed_ keeps one failing page after
            // another from emitting again until the next load.
            Q_EMIT const_cast<DeclarationListModel *>(this)->readFailed();
        }
        return none;
    }
    // A row deleted meanwhile shows empty.
    for (const int pageId : std::as_const(page))
        rows_.insert(pageId, read->value(pageId, QStringList{QString::number(pageId)}));
    // Cannot miss: the asked id was in the page, and every page id was just inserted.
    return *rows_.constFind(id);
}

QString DeclarationListModel::value(int row, int listedColumn) const
{
    return valuesAt(row).value(listedColumn);
}

int DeclarationListModel::idAt(int row) const
{
    // 0 for a row outside the list.
    return row >= 0 && row < order_.size() ? ids_[order_[row]] : 0;
}
QString DeclarationListModel::kindAt(int row) const { return value(row, kKindColumn); }
QString DeclarationListModel::statusAt(int row) const { return value(row, kStatusColumn); }
QString DeclarationListModel::vinAt(int row) const { return value(row, kVinColumn); }
QString DeclarationListModel::buyerNsrsbhAt(int row) const { return value(row, kBuyerNsrsbhColumn); }

int DeclarationListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(order_.size());
}

int DeclarationListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(Columns().size());
}

QVariant DeclarationListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= order_.size())
        return {};
    const int column = index.column();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Columns().value(column).alignment | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    // 序号 counts shown rows from 1, whatever the sort, and has no tooltip; every other column gives
    // the same text for display and tooltip.
    if (column == 0)
        return role == Qt::DisplayRole ? QVariant(index.row() + 1) : QVariant();
    const QString text = value(index.row(), column);
    if (column == kKindColumn)
        return kindNames_.value(text);
    if (column == kStatusColumn)
        return statusNames_.value(text);
    return text;
}

QVariant DeclarationListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= Columns().size())
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromUtf16(Columns()[section].caption);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Columns()[section].alignment | Qt::AlignVCenter);
    return {};
}

void DeclarationListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= Columns().size())
        return;
    // The sort keys of every row, read at once: one column, not whole rows.
    const bool amount = Columns()[column].alignment == Qt::AlignRight;
    QList<double> numbers;
    QList<QString> texts;
    if (column != 0) {
        // The display column doubles as the ListedColumns() index; a failure emits readFailed and
        // returns before any layout signal, leaving the order as it was.
        const std::optional<QHash<int, QString>> values = LoadDeclarationColumn(condition_, ListedColumns()[column]);
        if (!values) {
            Q_EMIT readFailed();
            return;
        }
        for (const int id : std::as_const(ids_)) {
            // An id missing from the answer, deleted meanwhile, sorts with an empty key; an amount
            // that is not a number converts to 0.
            const QString text = values->value(id);
            if (amount)
                numbers << text.toDouble();
            else
                texts << (column == kKindColumn ? kindNames_.value(text)
                          : column == kStatusColumn ? statusNames_.value(text) : text);
        }
    }

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Each persistent index, such as the current cell, is recorded as the ids_ position it shows
    // before order_ is rebuilt.
    const QModelIndexList before = persistentIndexList();
    QList<int> rowsBefore;
    for (const QModelIndex &index : before)
        rowsBefore << order_.value(index.row());

    // Every sort starts from the query order, so 序号 ascending is this identity order itself.
    std::iota(order_.begin(), order_.end(), 0);
    if (column != 0) {
        auto less = [&](int a, int b) { return amount ? numbers[a] < numbers[b] : texts[a] < texts[b]; };
        // Equal keys keep the order of the query either way.
        if (order == Qt::AscendingOrder)
            std::stable_sort(order_.begin(), order_.end(), less);
        else
            std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) { return less(b, a); });
    } else if (order == Qt::DescendingOrder) {
        std::reverse(order_.begin(), order_.end());
    }

    // shownAt inverts order_: if order_ becomes [2, 0, 1], shownAt is [1, 2, 0], so an index that
    // showed query row 0 moves to row 1 and keeps its column.
    QList<int> shownAt(order_.size());
    for (int i = 0; i < order_.size(); ++i)
        shownAt[order_[i]] = i;
    QModelIndexList after;
    for (int i = 0; i < before.size(); ++i)
        after << index(shownAt[rowsBefore[i]], before[i].column());
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace vpt
