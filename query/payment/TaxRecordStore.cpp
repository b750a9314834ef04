/*
 * Reads and writes cgs_kk for the payment windows. Each statement is built from a Where of the
 * account, the optional buyer and the state, with every value bound as a parameter. Select turns
 * result rows into TWjsxx through the kColumns table of member pointers, and ReplaceTaxRecords
 * inserts through the same table, so reading and writing cover the same columns in the same order.
 */
#include "query/payment/TaxRecordStore.h"

#include "store/db/Database.h"

#include <QVariant>

namespace vpt {
namespace {

#define COLUMN(name) TaxRecordColumn{#name, &TWjsxx::name}

// This order is both the insert column order and the read order; ID is absent here and is read on
// its own.
const QList<TaxRecordColumn> kColumns = {
    COLUMN(usernsrsbh), COLUMN(nsrsbh), COLUMN(djxh), COLUMN(clsbdm), COLUMN(nsrmc), COLUMN(zsxmmc),
    COLUMN(zsxmdm), COLUMN(kkse), COLUMN(jkqx), COLUMN(pzzldm), COLUMN(skssqq), COLUMN(skssqz),
    COLUMN(zsjgdm), COLUMN(swjgdm), COLUMN(rkrq), COLUMN(djzclxdm), COLUMN(skgkdm), COLUMN(sphm),
    COLUMN(yzpzxh), COLUMN(yzpzmxxh), COLUMN(zsxh), COLUMN(kprq), COLUMN(yskmdm), COLUMN(yzfsrq),
    COLUMN(sksxdm), COLUMN(zspmmc), COLUMN(skzldm), COLUMN(kksxh), COLUMN(qssxmc), COLUMN(jkqx_hj),
    COLUMN(qqwjm), COLUMN(kkzt), COLUMN(dzsphm), COLUMN(SQJKRQ), COLUMN(SFXYH),
};

#undef COLUMN

QString StateCode(TaxState state)
{
    // Paid maps to "2" and every other state maps to "1"; this is the value written into and
    // matched against kkzt.
    return state == TaxState::Paid ? QStringLiteral("2") : QStringLiteral("1");
}

// A text bound as a value: NULL would not compare equal to the empty text
// the next statement looks for.
QVariant Text(const QString &value)
{
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}

// The part of a statement that selects the scope's rows of one state.
struct Where {
    QString text;
    QVariantList values;
};

Where ScopeOf(TaxState state, const TaxRecordScope &scope)
{
    // Example: user "A" with no buyer gives " Where usernsrsbh = ? and kkzt = ?" with values {"A",
    // "1"} for unpaid rows; a buyer adds its clause and value between the two.
    Where where{QStringLiteral(" Where usernsrsbh = ?"), {Text(scope.user)}};
    if (!scope.buyer.isEmpty()) {
        where.text += QStringLiteral(" and nsrsbh = ?");
        where.values << Text(scope.buyer);
    }
    where.text += QStringLiteral(" and kkzt = ?");
    where.values << StateCode(state);
    return where;
}

TWjsxx RecordOf(const SqlQuery &row)
{
    TWjsxx record;
    // ID is not in kColumns, so it is read separately, as an integer.
    record.ID = row.fieldByName(QStringLiteral("ID")).toInt();
    for (const TaxRecordColumn &c : kColumns)
        record.*c.field = row.fieldByName(QLatin1String(c.name));
    return record;
}

std::optional<QList<TWjsxx>> Select(const Where &where)
{
    SqlQuery query;
    if (!RunSql(QStringLiteral("Select * From cgs_kk") + where.text + QStringLiteral(" Order By ID"), where.values, query,
                true))
        return std::nullopt;
    QList<TWjsxx> rows;
    // A query that matches no rows gives an empty list, not nothing; nothing is returned only when
    // the statement failed.
    for (; !query.eof(); query.next())
        rows << RecordOf(query);
    return rows;
}

// A LIKE pattern that finds `text` anywhere, its own "%" and "_" taken
// literally: a name search is a plain "contains".
QString ContainsPattern(const QString &text)
{
    QString escaped = text;
    // Backslashes are escaped first, so the backslashes added for % and _ are not doubled
    // afterwards. Example: "5%_x" becomes "%5\%\_x%".
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('%'), QLatin1String("\\%"));
    escaped.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace

const QList<TaxRecordColumn> &TaxRecordColumns() { return kColumns; }

std::optional<QList<TWjsxx>> LoadTaxRecords(TaxState state, const TaxRecordScope &scope)
{
    return Select(ScopeOf(state, scope));
}

std::optional<QList<TWjsxx>> FindPaidTax(const QString &user, const QString &name, const QString &vin)
{
    Where where{QStringLiteral(" Where usernsrsbh = ?"), {Text(user)}};
    // An all-blank name or VIN adds no condition. Both are matched trimmed: the name anywhere in
    // nsrmc through the escaped pattern, and the VIN exactly.
    if (!name.trimmed().isEmpty()) {
        where.text += QStringLiteral(" and nsrmc like ? escape '\\'");
        where.values << ContainsPattern(name.trimmed());
    }
    if (!vin.trimmed().isEmpty()) {
        where.text += QStringLiteral(" and clsbdm = ?");
        where.values << vin.trimmed();
    }
    where.text += QStringLiteral(" and kkzt = ?");
    where.values << StateCode(TaxState::Paid);
    return Select(where);
}

bool ReplaceTaxRecords(TaxState state, const TaxRecordScope &scope, const QList<TWjsxx> &rows)
{
    // Only the commit at the end applies the delete and the inserts; each early return below
    // leaves the transaction uncommitted.
    SqlTransaction transaction;
    if (!transaction.isActive())
        return false;
    const Where where = ScopeOf(state, scope);
    SqlQuery query;
    // The delete uses the same scope as the list, so rows of the other state, of other accounts
    // and, when a buyer is set, of other buyers are left in place.
    if (!RunSql(QStringLiteral("Delete From cgs_kk") + where.text, where.values, query, false))
        return false;

    QStringList names, marks;
    for (const TaxRecordColumn &c : kColumns) {
        names << QLatin1String(c.name);
        marks << QStringLiteral("?");
    }
    const QString insert = QStringLiteral("insert into cgs_kk(%1) values (%2)").arg(names.join(u','), marks.join(u','));
    // Each row is taken by value, so the scope fields written below do not change the caller's
    // list.
    for (TWjsxx row : rows) {
        // Whatever the answer held, the row belongs to the scope it replaces.
        row.usernsrsbh = scope.user;
        row.kkzt = StateCode(state);
        QVariantList values;
        for (const TaxRecordColumn &c : kColumns)
            values << Text(row.*c.field);
        if (!RunSql(insert, values, query, false))
            return false;
    }
    return transaction.commit();
}

bool RecordPaymentTicket(const QString &user, int id, const QString &sphm, const QString &sqjkrq)
{
    SqlQuery query;
    if (!RunSql(QStringLiteral("Update cgs_kk Set sphm = ?, SQJKRQ = ? Where ID = ? and usernsrsbh = ?"),
                {Text(sphm), Text(sqjkrq), id, Text(user)}, query, false))
        return false;
    // Both ID and account must match, so zero affected rows means the row is gone or belongs to
    // another account; either case gives false.
    return query.rowsAffected() != 0;
}

} // namespace vpt
