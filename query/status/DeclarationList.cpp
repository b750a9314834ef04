/*
 * Builds the search over cgs_cgssbb for the declaration list and reads it in stages.
 * DeclarationListCondition turns the filter into WHERE text, LoadDeclarationIds gets the matching
 * ids in display order, and LoadDeclarationRows fetches the listed columns for a batch of ids,
 * keyed by id. Other functions read one declaration or one column, delete an unfiled declaration,
 * or mark one voided. A failed statement is reported as an empty optional, DatabaseFailed or
 * false.
 */
#include "query/status/DeclarationList.h"

#include "declare/record/DeclarationStore.h"
#include "store/db/Database.h"

namespace vpt {
namespace {

QString DateLiteral(const QDate &date)
{
    return SqlQuote(date.toString(QStringLiteral("yyyy-MM-dd")));
}

} // namespace

QString DateCheckMessage(const DeclarationFilter &f, const QDate &today)
{
    // The checks run in order and the first failure wins, so a start after its end is reported
    // before any date in the future; an empty text means every check passed.
    const struct {
        bool failed;
        const char16_t *text;
    } checks[] = {
        {f.filedFrom > f.filedTo, u"申报日期起不能大于申报日期止。"},
        {f.enteredFrom > f.enteredTo, u"录入日期起不能大于录入日期止。"},
        {f.filedFrom > today, u"申报日期起不能大于系统时间。"},
        {f.filedTo > today, u"申报日期止不能大于系统时间。"},
        {f.enteredFrom > today, u"录入日期起不能大于系统时间。"},
        {f.enteredTo > today, u"录入日期止不能大于系统时间。"},
    };
    for (const auto &check : checks)
        if (check.failed)
            return QString::fromUtf16(check.text);
    return {};
}

const QStringList &ListedColumns()
{
    // id comes first, because LoadDeclarationRows reads each row's key from column 0. The list is
    // built once and shared by every caller.
    static const QStringList columns = QString::fromLatin1(
        "id SBZL FSZL_CLSBDM GCR_NSRMC GCR_NSRSBH GCR_SFZJHM TBRQ SBRQ SBZT FPXX_FPHM FPXX_FPDM FPXX_FPKJRQ "
        "FPXX_JDCBHSJG FSZL_JWFY FSZL_GSWSJG FSZL_GS FSZL_XFS FSZL_CP SBZGSM").split(QLatin1Char(' '));
    return columns;
}

QString DeclarationListCondition(const QString &nsrsbh, const std::optional<DeclarationFilter> &filter)
{
    // Without a filter, only the account's rows are selected.
    QString where = QStringLiteral("NSRSBH = ") + SqlQuote(nsrsbh);
    if (!filter)
        return where;
    const DeclarationFilter &f = *filter;
    // Only the boxes the user filled narrow the search: an empty box is no
    // condition, not a search for empty values.
    if (const QString name = f.buyerName.trimmed(); !name.isEmpty())
        where += QStringLiteral(" and GCR_NSRMC like ") + SqlQuote(QLatin1Char('%') + name + QLatin1Char('%'));
    if (const QString vin = f.vin.trimmed(); !vin.isEmpty())
        where += QStringLiteral(" and FSZL_CLSBDM = ") + SqlQuote(vin);
    const QString number = f.buyerNsrsbh.trimmed(), id = f.buyerId.trimmed();
    // When both numbers are filled, a buyer matching either one is found; when only one is filled,
    // it must match exactly.
    if (!number.isEmpty() && !id.isEmpty())
        where += QStringLiteral(" and (GCR_NSRSBH = %1 or GCR_SFZJHM = %2)").arg(SqlQuote(number), SqlQuote(id));
    else if (!number.isEmpty())
        where += QStringLiteral(" and GCR_NSRSBH = ") + SqlQuote(number);
    else if (!id.isEmpty())
        where += QStringLiteral(" and GCR_SFZJHM = ") + SqlQuote(id);
    // Filing dates narrow the search only when statusIndex is above 1; the entry dates on the next
    // line narrow every filtered search.
    if (f.statusIndex > 1)
        where += QStringLiteral(" and SBRQ >= %1 and SBRQ <= %2").arg(DateLiteral(f.filedFrom), DateLiteral(f.filedTo));
    where += QStringLiteral(" and TBRQ >= %1 and TBRQ <= %2").arg(DateLiteral(f.enteredFrom), DateLiteral(f.enteredTo));
    static const QStringList statuses{QString::fromLatin1(kSbztSaved), QString::fromLatin1(kSbztFiled),
                                      QString::fromLatin1(kSbztFailed), QString::fromLatin1(kSbztVoided)};
    // Index 0 adds no status condition, and a code outside the four known statuses is ignored.
    if (f.statusIndex != 0 && statuses.contains(f.statusCode))
        where += QStringLiteral(" and SBZT = ") + SqlQuote(f.statusCode);
    return where;
}

std::optional<QList<int>> LoadDeclarationIds(const QString &condition)
{
    SqlQuery query;
    // Within a day the later entry first, so the order does not change from
    // one query to the next.
    if (!RunSql(QStringLiteral("Select id From cgs_cgssbb Where ") + condition + QStringLiteral(" Order By TBRQ desc, id desc"),
                query, true))
        return std::nullopt;
    QList<int> ids;
    ids.reserve(query.recordCount());
    for (; !query.eof(); query.next())
        ids << query.currentRow().value(0).toInt();
    return ids;
}

std::optional<QHash<int, QStringList>> LoadDeclarationRows(const QList<int> &ids)
{
    QHash<int, QStringList> rows;
    // An empty id list returns an empty map without running a query, because "id in ()" is not
    // valid SQL.
    if (ids.isEmpty())
        return rows;
    QStringList numbers;
    for (const int id : ids)
        numbers << QString::number(id);
    SqlQuery query;
    if (!RunSql(QStringLiteral("Select %1 From cgs_cgssbb Where id in (%2)")
                    .arg(ListedColumns().join(QStringLiteral(", ")), numbers.join(QLatin1Char(','))),
                query, true))
        return std::nullopt;
    // Ids that have no row are absent from the map, and the map itself keeps no order.
    for (; !query.eof(); query.next()) {
        const QStringList row = query.currentRow();
        rows.insert(row.value(0).toInt(), row);
    }
    return rows;
}

std::optional<QHash<int, QString>> LoadDeclarationColumn(const QString &condition, const QString &column)
{
    SqlQuery query;
    if (!RunSql(QStringLiteral("Select id, %1 From cgs_cgssbb Where %2").arg(column, condition), query, true))
        return std::nullopt;
    QHash<int, QString> values;
    values.reserve(query.recordCount());
    for (; !query.eof(); query.next()) {
        const QStringList row = query.currentRow();
        values.insert(row.value(0).toInt(), row.value(1));
    }
    return values;
}

std::optional<TWssbxx> ReadDeclaration(int id, bool *failed)
{
    SqlQuery query;
    const bool ok = RunSql(QStringLiteral("Select * From cgs_cgssbb Where id = ?"), {id}, query, true);
    // failed tells a failed statement apart from a missing row, since both return nothing.
    if (failed)
        *failed = !ok;
    if (!ok || query.eof())
        return std::nullopt;
    return RecordFromRow(query);
}

DeleteOutcome DeleteDeclaration(int id, const QString &nsrsbh)
{
    SqlQuery query;
    // coalesce turns a NULL SBZT into empty text, so such a row counts as not filed; without it,
    // NULL <> ? evaluates to unknown and the row would never be deleted.
    if (!RunSql(QStringLiteral("Delete From cgs_cgssbb Where id = ? and NSRSBH = ? and coalesce(SBZT, '') <> ?"),
                {id, nsrsbh, QString::fromLatin1(kSbztFiled)}, query, false))
        return DeleteOutcome::DatabaseFailed;
    // NotDeleted covers a missing id, another account's row and a filed row alike.
    return query.rowsAffected() > 0 ? DeleteOutcome::Deleted : DeleteOutcome::NotDeleted;
}

bool MarkDeclarationVoided(int id)
{
    SqlQuery query;
    // The result reflects only whether the statement succeeded, so an id with no row still gives
    // true.
    return RunSql(QStringLiteral("Update cgs_cgssbb Set SBZT = ? Where id = ?"), {QString::fromLatin1(kSbztVoided), id}, query,
                  false);
}

} // namespace vpt
