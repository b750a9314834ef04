/*
 * Reads and writes declaration rows of cgs_cgssbb through one column table, kColumns, which pairs
 * each column name with its TWssbxx field. SaveDeclaration and RecordFiled first find the row with
 * FindDeclaration by owner, vehicle and kind. They then build an Assignments list through
 * RecordColumns and hand it to Insert or UpdateRow, which turn it into a statement with one bound
 * value per column. KindOf gives the per-window DeclarationKind, and RecordColumns consults it to
 * leave out columns a kind does not write. The download writes, InsertDeclarationRow and
 * UpdateDeclarationColumns, skip RecordColumns and use kColumns directly.
 */
#include "declare/record/DeclarationStore.h"

#include "app/session/CheckDefaults.h"
#include "store/db/Database.h"

#include <QHash>
#include <QVariant>

namespace vpt {
namespace {

// #name turns the field name into the column name, so each entry assumes the column is named
// exactly like its TWssbxx member. The last three entries are spelled out because their columns
// carry an FSZL_ prefix the fields lack.
#define COLUMN(name) DeclarationColumn{#name, &TWssbxx::name}

// The table's order; the owner columns (NSRSF, NSRSBH, SFZJHM, QLCBZ) are
// written from the owner and are not part of the record.
const QList<DeclarationColumn> kColumns = {
    COLUMN(SBZL), COLUMN(SBZGSM), COLUMN(TBRQ), COLUMN(SBRQ), COLUMN(SBZT),
    COLUMN(GCR_NSRSBH), COLUMN(GCR_NSRMC), COLUMN(GCR_SFZJZL), COLUMN(GCR_LXDH), COLUMN(GCR_YZBM),
    COLUMN(GCR_SFZJHM), COLUMN(GCR_GBHY), COLUMN(GCR_HYMX), COLUMN(GCR_DJZCLX), COLUMN(GCR_LXDZ),
    COLUMN(FSZL_HGZBH), COLUMN(FSZL_CP), COLUMN(FSZL_CLSBDM), COLUMN(FSZL_DZXXLX), COLUMN(FSZL_CLLB),
    COLUMN(FSZL_FDJHM), COLUMN(FSZL_DW), COLUMN(FSZL_CLLX), COLUMN(FSZL_RLNYZL), COLUMN(FSZL_HDJSJG),
    COLUMN(FSZL_XH), COLUMN(FSZL_PQL), COLUMN(FSZL_ZDJSJG), COLUMN(FSZL_ZW), COLUMN(FSZL_CDSX),
    COLUMN(FSZL_SCQYMC), COLUMN(FSZL_GZDSX), COLUMN(FSZL_ZYPZ), COLUMN(FSZL_SBLX), COLUMN(FSZL_TSLX),
    COLUMN(FSZL_JSFS), COLUMN(FSZL_BSLX), COLUMN(FSZL_JWFY), COLUMN(FSZL_TSJSLX), COLUMN(FSZL_CCNSSBRQ),
    COLUMN(FSZL_MSTJXSRQ), COLUMN(FSZL_GZRQ), COLUMN(FSZL_XNYQCLXDM), COLUMN(FSZL_YWSZMHM), COLUMN(FSZL_MSTJ),
    COLUMN(FSZL_QTYXJGZMMC), COLUMN(FSZL_QTYXJGZMHM), COLUMN(FSZL_SKXJRQ), COLUMN(FSZL_QTYXJGZMJE),
    COLUMN(FSZL_JDCBHSHJ), COLUMN(FSZL_HGXFSJKSHM), COLUMN(FSZL_HGGSZYJKSHM), COLUMN(FSZL_GSWSJG), COLUMN(FSZL_GS),
    COLUMN(FSZL_XFS), COLUMN(SKJSXX_SBJSJG), COLUMN(SKJSXX_JSJG), COLUMN(SKJSXX_SL), COLUMN(SKJSXX_YNSE),
    COLUMN(SKJSXX_MJSE), COLUMN(SKJSXX_YJSE), COLUMN(SKJSXX_YBTSE), COLUMN(SKJSXX_ZNJ), COLUMN(SKJSXX_YJJHJ),
    COLUMN(FPXX_FPDM), COLUMN(FPXX_FPHM), COLUMN(FPXX_FPKJRQ), COLUMN(FPXX_JDCBHSJG), COLUMN(FPXX_JDCHSJG),
    COLUMN(DLRXX_DLRMC), COLUMN(DLRXX_DLRLXDH), COLUMN(DLRXX_DLRLXDZ), COLUMN(DLRXX_DLRSFZJZL),
    COLUMN(DLRXX_DLRSFZJHM), COLUMN(DLRXX_SLRQ), COLUMN(DLRXX_SLR), COLUMN(SLSWJGMC), COLUMN(SLSWJGDM),
    COLUMN(DLRXX_DLJBR), COLUMN(JYLSH),
    DeclarationColumn{"FSZL_QTYXPZMC", &TWssbxx::QTYXPZMC},
    DeclarationColumn{"FSZL_QTYXPZHM", &TWssbxx::QTYXPZHM},
    DeclarationColumn{"FSZL_QTYXPZJG", &TWssbxx::QTYXPZJG},
};

#undef COLUMN

// Compares the texts with qstrcmp, since column names arrive as const char* and equal texts need
// not share an address.
bool Is(const char *column, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        if (qstrcmp(column, name) == 0)
            return true;
    return false;
}

// Whether the kind writes the column at all.
bool KindWrites(const DeclarationKind &kind, const char *column)
{
    // Example: the Exempt kind has writesPriceWithTax false, so FPXX_JDCHSJG is left out of the
    // statement for its saves and filings.
    if (!kind.writesPriceWithTax && Is(column, {"FPXX_JDCHSJG"}))
        return false;
    if (!kind.writesHall && Is(column, {"SLSWJGMC", "SLSWJGDM"}))
        return false;
    if (!kind.writesOtherVoucher && Is(column, {"FSZL_QTYXPZMC", "FSZL_QTYXPZHM", "FSZL_QTYXPZJG"}))
        return false;
    return true;
}

// The row's columns a statement sets, with their values.
struct Assignments {
    QStringList columns;
    QVariantList values;
    void add(const QString &column, const QString &value)
    {
        columns << column;
        // A null QString is bound as an empty string, so every written column gets text rather
        // than a null value.
        values << QVariant(value.isNull() ? QStringLiteral("") : value);
    }
};

enum class Write { Insert, Update };

// Insert: every column but those never written at this point; update: the
// same, less the key and the columns an existing row keeps (its status, its
// filing and the electronic-information type it was first saved with).
Assignments RecordColumns(const TWssbxx &record, const DeclarationOwner &owner, const DeclarationKind &kind, Write write)
{
    Assignments out;
    for (const DeclarationColumn &c : kColumns) {
        // SBZGSM, SBRQ, JYLSH and SBZT are never taken from the record here. SaveDeclaration and
        // RecordFiled add SBZT, SBRQ and SBZGSM themselves, and only InsertDeclarationRow writes
        // JYLSH.
        if (!KindWrites(kind, c.name) || Is(c.name, {"SBZGSM", "SBRQ", "JYLSH", "SBZT"}))
            continue;
        // An update keeps the row's kind, vehicle and electronic-information type; SBZL and
        // FSZL_CLSBDM already matched the lookup key.
        if (write == Write::Update && Is(c.name, {"SBZL", "FSZL_CLSBDM", "FSZL_DZXXLX"}))
            continue;
        out.add(QString::fromLatin1(c.name), record.*c.field);
    }
    // Owner columns go in only when the row is made, so an update never moves a row to another
    // owner.
    if (write == Write::Insert) {
        out.add(QStringLiteral("NSRSF"), owner.nsrsf);
        out.add(QStringLiteral("NSRSBH"), owner.nsrsbh);
        out.add(QStringLiteral("SFZJHM"), owner.sfzjhm);
    }
    // QLCBZ follows writesHall on both insert and update, so a TwoDCode row never gets the flag.
    if (kind.writesHall)
        out.add(QStringLiteral("QLCBZ"), owner.qlcbz);
    return out;
}

bool Insert(const Assignments &a)
{
    // One placeholder per column, so the values bind in the order add appended them; three columns
    // give "?, ?, ?".
    QStringList marks;
    for (qsizetype i = 0; i < a.columns.size(); ++i)
        marks << QStringLiteral("?");
    SqlQuery query;
    return RunSql(QStringLiteral("Insert into cgs_cgssbb (%1) values (%2)")
                      .arg(a.columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                  a.values, query, false);
}

bool UpdateRow(const Assignments &a, int id)
{
    QStringList sets;
    for (const QString &column : a.columns)
        sets << column + QStringLiteral(" = ?");
    SqlQuery query;
    // The id goes last among the bound values because the where placeholder follows every set
    // placeholder.
    return RunSql(QStringLiteral("Update cgs_cgssbb set %1 where id = ?").arg(sets.join(QStringLiteral(", "))),
                  a.values + QVariantList{id}, query, false);
}

} // namespace

// The three flags are, in order, writesPriceWithTax, writesHall and writesOtherVoucher. Exempt and
// Refund differ from NewCar only in sbzl and in not writing the price with tax.
DeclarationKind KindOf(DeclarationWindow window)
{
    switch (window) {
    case DeclarationWindow::NewCar:
        return {QString::fromLatin1(kSbzlNewCar), QString::fromLatin1(kSbztSaved), true, true, false};
    case DeclarationWindow::Exempt:
        return {QString::fromLatin1(kSbzlExempt), QString::fromLatin1(kSbztSaved), false, true, false};
    case DeclarationWindow::Refund:
        return {QString::fromLatin1(kSbzlRefund), QString::fromLatin1(kSbztSaved), false, true, false};
    case DeclarationWindow::TwoDCode:
        // Never filed online: the row carries no hall or process flag. It is
        // saved ("1") like any other, so the status query lists it as not
        // yet filed.
        return {QString::fromLatin1(kSbzl2DCode), QString::fromLatin1(kSbztSaved), true, false, true};
    }
    // A value outside the four enumerators gets a default kind with an empty sbzl and an empty
    // saved status.
    return {};
}

const QList<DeclarationColumn> &DeclarationColumns()
{
    return kColumns;
}

TWssbxx RecordFromRow(const SqlQuery &row)
{
    // Only id and the kColumns columns are read, so the row's QLCBZ and owner columns do not reach
    // the record.
    TWssbxx record;
    record.id = row.fieldByName(QStringLiteral("id")).toInt();
    for (const DeclarationColumn &c : kColumns)
        record.*c.field = row.fieldByName(QString::fromLatin1(c.name));
    return record;
}

LookupKey DeclarationKey(const DeclarationOwner &owner, const QString &clsbdm, const QString &sbzl)
{
    // The owner matches on either NSRSBH or SFZJHM, and the values are listed in the order of the
    // five placeholders.
    return {QStringLiteral("(NSRSBH = ? or SFZJHM = ?) and FSZL_CLSBDM = ? and SBZL = ? and NSRSF = ?"),
            {owner.nsrsbh, owner.sfzjhm, clsbdm, sbzl, owner.nsrsf}};
}

std::optional<TWssbxx> FindDeclaration(const DeclarationOwner &owner, const QString &clsbdm, const QString &sbzl,
                                       bool *failed)
{
    const LookupKey key = DeclarationKey(owner, clsbdm, sbzl);
    SqlQuery query;
    // Order By id means the row with the lowest id is returned when several rows match.
    const bool ok = RunSql(QStringLiteral("Select * From cgs_cgssbb Where ") + key.where + QStringLiteral(" Order By id"),
                           key.values, query, true);
    if (failed)
        *failed = !ok;
    // An empty result and a failed statement both return nothing; only `failed` tells them apart,
    // which is why both callers pass it.
    if (!ok || query.eof())
        return std::nullopt;
    return RecordFromRow(query);
}

bool InsertDeclarationRow(const TWssbxx &record, const DeclarationOwner &owner)
{
    Assignments insert;
    // Every kColumns column comes from the record, status and filing columns included, and no kind
    // flag filters them, unlike RecordColumns.
    for (const DeclarationColumn &c : kColumns)
        insert.add(QString::fromLatin1(c.name), record.*c.field);
    insert.add(QStringLiteral("NSRSF"), owner.nsrsf);
    insert.add(QStringLiteral("NSRSBH"), owner.nsrsbh);
    insert.add(QStringLiteral("SFZJHM"), owner.sfzjhm);
    return Insert(insert);
}

bool UpdateDeclarationColumns(const TWssbxx &record, const QStringList &columns, int id)
{
    // Built once, on the first call. It maps table names to fields so the caller's column list can
    // come in any order.
    static const QHash<QString, QString TWssbxx::*> fields = [] {
        QHash<QString, QString TWssbxx::*> byName;
        for (const DeclarationColumn &c : kColumns)
            byName.insert(QString::fromLatin1(c.name), c.field);
        return byName;
    }();
    Assignments update;
    for (const QString &column : columns)
        if (const auto field = fields.value(column))
            update.add(column, record.*field);
    return UpdateRow(update, id);
}

QString RecordOutcomeMessage(RecordOutcome outcome)
{
    switch (outcome) {
    case RecordOutcome::AlreadyFiled: return QString::fromUtf16(kAlreadyFiledText);
    case RecordOutcome::DatabaseFailed: return kDbFailedMessage;
    case RecordOutcome::Written:
    case RecordOutcome::Declined: break;
    }
    return {};
}

RecordOutcome SaveDeclaration(TWssbxx record, const DeclarationOwner &owner, const DeclarationKind &kind,
                              const QDate &today, const std::function<bool(const QString &)> &confirmOverwrite)
{
    // The checks run in this order: a failed lookup stops before any write, a filed row is refused
    // before the user is asked, and a declined overwrite writes nothing.
    bool failed = false;
    const std::optional<TWssbxx> existing = FindDeclaration(owner, record.FSZL_CLSBDM, kind.sbzl, &failed);
    if (failed)
        return RecordOutcome::DatabaseFailed;
    record.SBZL = kind.sbzl;
    // Set here, after the caller built the record, so TBRQ always holds the day of the save.
    record.TBRQ = today.toString(QStringLiteral("yyyy-MM-dd"));
    if (existing) {
        if (existing->SBZT == QLatin1String(kSbztFiled))
            return RecordOutcome::AlreadyFiled;
        if (!confirmOverwrite(QString::fromUtf16(kOverwriteQuestion)))
            return RecordOutcome::Declined;
        // The update leaves SBZT as it was, so an existing saved row stays saved.
        return UpdateRow(RecordColumns(record, owner, kind, Write::Update), existing->id) ? RecordOutcome::Written
                                                                                          : RecordOutcome::DatabaseFailed;
    }
    Assignments insert = RecordColumns(record, owner, kind, Write::Insert);
    // Only a new row gets the kind's saved status.
    insert.add(QStringLiteral("SBZT"), kind.savedStatus);
    return Insert(insert) ? RecordOutcome::Written : RecordOutcome::DatabaseFailed;
}

RecordOutcome RecordFiled(TWssbxx record, const DeclarationOwner &owner, const DeclarationKind &kind,
                          const QDate &today, const QString &acceptedText)
{
    bool failed = false;
    // Unlike a save, no confirmation is asked and no filed check is made: an existing row is
    // updated whatever its status, and a new row is inserted otherwise.
    const std::optional<TWssbxx> existing = FindDeclaration(owner, record.FSZL_CLSBDM, kind.sbzl, &failed);
    if (failed)
        return RecordOutcome::DatabaseFailed;
    const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
    record.SBZL = kind.sbzl;
    record.TBRQ = day;
    Assignments write = RecordColumns(record, owner, kind, existing ? Write::Update : Write::Insert);
    // Added after RecordColumns, which skips these three, so the filing values go in on both
    // insert and update.
    write.add(QStringLiteral("SBZT"), QString::fromLatin1(kSbztFiled));
    write.add(QStringLiteral("SBRQ"), day);
    write.add(QStringLiteral("SBZGSM"), acceptedText);
    const bool ok = existing ? UpdateRow(write, existing->id) : Insert(write);
    return ok ? RecordOutcome::Written : RecordOutcome::DatabaseFailed;
}

} // namespace vpt
