/*
 * Maps three kinds of registration answer onto columns of the account table cgs_nsrjbxx and writes
 * them through UpsertAccount. UpsertAccount selects by a key column plus the kind column NSRSF,
 * then either updates the row it found or inserts a new one. Each Store function lists the columns
 * it writes on both paths and those it sets only on insert. Passwords enter only as HashPassword
 * output. Every value is bound to a placeholder; only the fixed column names are spliced into the
 * statement text. Two lookups report whether a number has any row, or a row with a non-empty DLMM.
 */
#include "refdata/registration/RegistrationStore.h"

#include "store/db/Database.h"
#include "store/security/PasswordHash.h"

#include <QList>
#include <QStringList>
#include <QVariantList>

#include <utility>

namespace vpt {
namespace {

using Columns = QList<std::pair<QString, QString>>;

// NSRSF values: natural persons and enterprise buyers share kind "1", and dealers use "2".
const QString kPersonKind = QStringLiteral("1");
const QString kDealerKind = QStringLiteral("2");

// A value the answer lacked is stored as empty text, as every other column
// holds text; a null string would be bound as NULL.
QVariant StoredText(const QString &value) { return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value); }

// The row of `kind` whose `keyColumn` holds `key`: updated when there is
// one, otherwise inserted. `updated` go into both statements, `insertOnly`
// only into a new row (an existing row keeps them).
StoreResult UpsertAccount(const QString &kind, const QString &keyColumn, const QString &key, const Columns &updated,
                          const Columns &insertOnly)
{
    // The select and the update share this clause, so the update targets the rows the lookup saw.
    // Its two placeholders bind key then kind, which is why those two values are appended last.
    const QString where = QStringLiteral(" Where ") + keyColumn + QStringLiteral(" = ? And NSRSF = ?");
    SqlQuery lookup;
    if (!RunSql(QStringLiteral("Select * From cgs_nsrjbxx") + where, {key, kind}, lookup, true))
        return StoreResult::DbFailed;

    QStringList names;
    QVariantList values;
    for (const auto &[name, value] : updated) {
        names << name;
        values << StoredText(value);
    }
    SqlQuery write;
    if (lookup.recordCount() > 0) {
        values << key << kind;
        // Example with DJXH and DLMM: "Update cgs_nsrjbxx Set DJXH = ?, DLMM = ? Where SFZJHM = ?
        // And NSRSF = ?", with values in that same order.
        if (!RunSql(QStringLiteral("Update cgs_nsrjbxx Set ") + names.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ?")
                        + where,
                    values, write, false))
            return StoreResult::DbFailed;
        // A successful statement that touched no row is reported as NothingChanged rather than
        // Stored.
        return write.rowsAffected() > 0 ? StoreResult::Stored : StoreResult::NothingChanged;
    }
    // The kind goes first so a new row always carries its NSRSF.
    names.prepend(QStringLiteral("NSRSF"));
    values.prepend(kind);
    // The person answer already lists SFZJHM among its updated columns, so its key is not added
    // twice. The enterprise and dealer answers do not list NSRSBH, so their key is appended here.
    if (!names.contains(keyColumn)) {
        names << keyColumn;
        values << StoredText(key);
    }
    for (const auto &[name, value] : insertOnly) {
        names << name;
        values << StoredText(value);
    }
    QStringList marks;
    // One placeholder per column name. For example, a person answer with a password plus four
    // insert-only columns gives 17 names and 17 marks.
    for (qsizetype i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    if (!RunSql(QStringLiteral("insert into cgs_nsrjbxx(") + names.join(QLatin1Char(',')) + QStringLiteral(") values (")
                    + marks.join(QLatin1Char(',')) + QLatin1Char(')'),
                values, write, false))
        return StoreResult::DbFailed;
    // An insert that ran is reported as Stored; its affected-row count is not read.
    return StoreResult::Stored;
}

AccountLookup Lookup(const QString &statement, const QVariantList &values)
{
    SqlQuery query;
    if (!RunSql(statement, values, query, true))
        return AccountLookup::DbFailed;
    // Any matching row counts as Present.
    return query.recordCount() > 0 ? AccountLookup::Present : AccountLookup::Absent;
}

} // namespace

StoreResult StorePersonAnswer(const TNsrxx &a, const std::optional<QString> &password)
{
    Columns updated{{QStringLiteral("DJXH"), a.djxh}};
    // Without a password, DLMM is left out of both statements, so an existing row keeps its login
    // hash.
    if (password)
        updated << std::pair{QStringLiteral("DLMM"), HashPassword(*password)};
    updated << Columns{{QStringLiteral("SFZJLX"), a.sfzjlx_dm}, {QStringLiteral("SFZJHM"), a.sfzjhm},
                       {QStringLiteral("NSRMC"), a.xm},           {QStringLiteral("GJHDQ"), a.gj_dm},
                       {QStringLiteral("CSRQ"), a.csrq},          {QStringLiteral("XB"), a.xb},
                       {QStringLiteral("SLRDM"), a.slrDm},        {QStringLiteral("SLSWJGDM"), a.slswjgDm},
                       {QStringLiteral("SLSWSXDM"), a.slswsxDm},  {QStringLiteral("LYQDDM"), a.lyqdDm}};
    // These are written only when the row is created; an existing person keeps the stored values
    // of these columns.
    const Columns insertOnly{{QStringLiteral("NSRSBH"), a.nsrsbh},
                             {QStringLiteral("GBHY"), a.gjhy},
                             {QStringLiteral("HYMX"), a.hydm},
                             {QStringLiteral("DJZCLX"), a.djzclx}};
    return UpsertAccount(kPersonKind, QStringLiteral("SFZJHM"), a.sfzjhm, updated, insertOnly);
}

StoreResult StoreEnterpriseAnswer(const TVerifiedBuyer &a, const QString &sfzjlx, const QString &password)
{
    // The four acceptance columns are given null strings, which StoredText turns into empty text,
    // so an update clears any earlier values there.
    const Columns updated{{QStringLiteral("DJXH"), a.djxh},     {QStringLiteral("DLMM"), HashPassword(password)},
                          {QStringLiteral("SFZJLX"), sfzjlx},   {QStringLiteral("SFZJHM"), a.sfzjhm},
                          {QStringLiteral("NSRMC"), a.nsrmc},   {QStringLiteral("GJHDQ"), a.gj_dm},
                          {QStringLiteral("CSRQ"), a.csrq},     {QStringLiteral("XB"), a.xb},
                          {QStringLiteral("SLRDM"), QString()}, {QStringLiteral("SLSWJGDM"), QString()},
                          {QStringLiteral("SLSWSXDM"), QString()}, {QStringLiteral("LYQDDM"), QString()}};
    const Columns insertOnly{{QStringLiteral("GBHY"), a.gjhy}, {QStringLiteral("HYMX"), a.hydm},
                             {QStringLiteral("DJZCLX"), a.djzclx}};
    // Keyed by NSRSBH within kind "1", the same kind that person rows use.
    return UpsertAccount(kPersonKind, QStringLiteral("NSRSBH"), a.nsrsbh, updated, insertOnly);
}

StoreResult StoreDealerAnswer(const DealerInfo &a, const QString &password)
{
    const Columns updated{{QStringLiteral("DJXH"), a.DJXH},         {QStringLiteral("NSRMC"), a.NSRMC},
                          {QStringLiteral("LXDH"), a.DHHM},         {QStringLiteral("LXDZ"), a.YYDZ},
                          {QStringLiteral("YZBM"), a.YB},           {QStringLiteral("ZCDZ"), a.ZCDZ},
                          {QStringLiteral("HYDM"), a.SSHY},         {QStringLiteral("DJZCLX"), a.DJLX},
                          {QStringLiteral("KHYH"), a.KHYH},         {QStringLiteral("YHZH"), a.KHZH},
                          {QStringLiteral("ZGSWJGDM"), a.NSR_SWJG_DM}, {QStringLiteral("ZGSWJGMC"), a.ZGSWJGMC},
                          {QStringLiteral("QLCBZ"), a.QLCBZ},       {QStringLiteral("DLMM"), HashPassword(password)}};
    // The dealer has no insert-only columns. Every listed column, including a fresh password hash,
    // is written whether the row exists or not.
    return UpsertAccount(kDealerKind, QStringLiteral("NSRSBH"), a.NSRSBH, updated, {});
}

AccountLookup FindAccountByNumber(const QString &nsrsbh)
{
    return Lookup(QStringLiteral("Select * From cgs_nsrjbxx Where NSRSBH = ?"), {nsrsbh});
}

AccountLookup FindLoginByNumber(const QString &nsrsbh)
{
    // In SQL a NULL DLMM also fails "<> ''". So rows with a NULL or empty password both count as
    // Absent.
    return Lookup(QStringLiteral("Select * From cgs_nsrjbxx Where NSRSBH = ? And DLMM <> ''"), {nsrsbh});
}

} // namespace vpt
