#pragma once
// The declarations table cgs_cgssbb: one column list and one mapping between
// a TWssbxx and a row, used by every statement that writes or reads a
// declaration, and the two writes the declaration windows share (save and
// record a filing). Results come back as values; the window says them.
#include "declare/messages/VehicleMessages.h"
#include "store/records/Wssbxx.h"

#include <QDate>
#include <QList>
#include <QVariant>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vpt {

class SqlQuery;

// Who the row belongs to: the logged-in account (the lookup key's owner
// part) and what the window adds that the record does not carry.
struct DeclarationOwner {
    QString nsrsf;    // NSRSF of the session
    QString nsrsbh;   // NSRSBH of the session
    QString sfzjhm;   // SFZJHM of the session
    QString qlcbz;    // the window's full-process flag
};

// What each declaration kind writes. The window kind decides it.
struct DeclarationKind {
    QString sbzl;                   // SBZL
    QString savedStatus;            // SBZT of a row first made by a save
    bool writesPriceWithTax = true; // FPXX_JDCHSJG
    bool writesHall = true;         // SLSWJGMC, SLSWJGDM, QLCBZ
    bool writesOtherVoucher = false;// FSZL_QTYXPZMC, FSZL_QTYXPZHM, FSZL_QTYXPZJG
};
DeclarationKind KindOf(DeclarationWindow window);

// One column of cgs_cgssbb and the record field it maps to (the column
// named as the table names it; `id` is not in the list).
struct DeclarationColumn {
    const char *name;
    QString TWssbxx::*field;
};
// Every text column in table order. The three other-voucher columns map to
// the record's print fields QTYXPZMC, QTYXPZHM, QTYXPZJG; QLCBZ has no field
// (it is the owner's full-process flag).
const QList<DeclarationColumn> &DeclarationColumns();

// The record of the row the query stands on: every column, `id` included.
TWssbxx RecordFromRow(const SqlQuery &row);

// The statement part that finds the rows of one owner, vehicle and kind,
// and its bound values in order.
struct LookupKey {
    QString where;
    QVariantList values;
};
LookupKey DeclarationKey(const DeclarationOwner &owner, const QString &clsbdm, const QString &sbzl);

// The row of the owner, vehicle and kind: nothing when there is none,
// `failed` set on a database error.
std::optional<TWssbxx> FindDeclaration(const DeclarationOwner &owner, const QString &clsbdm, const QString &sbzl,
                                       bool *failed);

// The writes of a download from the server, which brings whole filed
// declarations. A new row takes every column of `record` and the owner's
// three account columns; QLCBZ stays unset (the download does not know how
// the declaration was filed).
bool InsertDeclarationRow(const TWssbxx &record, const DeclarationOwner &owner);
// Sets the named columns (table names, at least one) of the row with this
// id from `record`.
bool UpdateDeclarationColumns(const TWssbxx &record, const QStringList &columns, int id);

enum class RecordOutcome {
    Written,        // the row is stored
    AlreadyFiled,   // saving a filed row: nothing written
    Declined,       // the user kept the existing row
    DatabaseFailed, // a statement failed (logged): the row is as it was
};
// The text the window shows for an outcome; empty for Written and Declined.
QString RecordOutcomeMessage(RecordOutcome outcome);

inline constexpr char16_t kAlreadyFiledText[] = u"该车辆已经申报成功，不能修改。";
inline constexpr char16_t kOverwriteQuestion[] = u"该车辆信息已存在，是否覆盖数据？";
inline constexpr char16_t kSavedText[] = u"保存成功。";

// Saves the window's declaration: a new row with the kind's saved status,
// or, once `confirmOverwrite` agreed, the existing row of the same owner,
// vehicle and kind (unless it is filed). `record.SBZL` is set from `kind`;
// TBRQ is `today`.
RecordOutcome SaveDeclaration(TWssbxx record, const DeclarationOwner &owner, const DeclarationKind &kind,
                              const QDate &today, const std::function<bool(const QString &)> &confirmOverwrite);

// Stores an accepted filing: status "2", TBRQ and SBRQ today, SBZGSM the
// accepted filing's own answer text, and the window's current values
// (the price with tax among them). Inserts when the window filed without
// saving first.
RecordOutcome RecordFiled(TWssbxx record, const DeclarationOwner &owner, const DeclarationKind &kind,
                          const QDate &today, const QString &acceptedText);

} // namespace vpt
