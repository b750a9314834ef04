#pragma once
// The statements of the declaration status query on cgs_cgssbb: the list
// with its search conditions, one stored declaration, deleting an unfiled
// one and marking a voided one. Results come back as values; the window
// says them.
#include "store/records/Wssbxx.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vpt {

// The search conditions as the window's boxes hold them.
struct DeclarationFilter {
    QString buyerName;    // 购车人名称: part of GCR_NSRMC
    QString vin;          // 车架号: FSZL_CLSBDM
    QString buyerNsrsbh;  // 购车人纳税人识别号: GCR_NSRSBH
    QString buyerId;      // 购车人证件号码: GCR_SFZJHM
    int statusIndex = 0;  // 申报情况: 0 "全部", then the entries of list "sbqk"
    QString statusCode;   // the code of the chosen entry
    QDate filedFrom, filedTo;     // 申报日期, searched only for statuses after the first entry
    QDate enteredFrom, enteredTo; // 录入日期, always searched
};

// The message of the first date check that fails, in the order the window
// checks them; empty when the dates are acceptable. The filing dates are
// checked even while their pickers are disabled.
QString DateCheckMessage(const DeclarationFilter &filter, const QDate &today);

// The list's columns as stored, in the order the list reads them (`id`
// first).
const QStringList &ListedColumns();

// What the list shows of the account `nsrsbh`: every row of it without a
// filter, else only the rows that meet the filled conditions (the part of
// the statement after "Where").
QString DeclarationListCondition(const QString &nsrsbh, const std::optional<DeclarationFilter> &filter);

// The ids of the rows meeting `condition`, newest entry first; nothing on
// a database failure (logged). Only the ids: a list of a hundred thousand
// rows reads the rest of a row when it is shown.
std::optional<QList<int>> LoadDeclarationIds(const QString &condition);
// The values of ListedColumns() of the rows with these ids, by id; a row
// deleted meanwhile is missing.
std::optional<QHash<int, QStringList>> LoadDeclarationRows(const QList<int> &ids);
// One column of every row meeting `condition`, by id.
std::optional<QHash<int, QString>> LoadDeclarationColumn(const QString &condition, const QString &column);

// The whole stored row with this id; nothing when it is gone, `failed` set
// on a database failure.
std::optional<TWssbxx> ReadDeclaration(int id, bool *failed);

enum class DeleteOutcome { Deleted, NotDeleted, DatabaseFailed };
// Deletes the row with this id when it belongs to the account and is not
// filed: the statement itself checks both, so a row filed meanwhile (from
// another workstation sharing the database) stays.
DeleteOutcome DeleteDeclaration(int id, const QString &nsrsbh);

// Marks the row voided (SBZT "4") after the server voided the filing.
bool MarkDeclarationVoided(int id);

} // namespace vpt
