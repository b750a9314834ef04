/*
 * Writes the items of one downloaded answer into cgs_cgssbb inside one SqlTransaction. Each usable
 * item either updates the lowest-id row found under the account, vehicle and kind key, or is
 * inserted with today's date and the hall; the result counts both. A database error returns at
 * once through failed, and the commit's result decides the outcome.
 */
#include "query/status/DeclaredImport.h"

#include "store/db/Database.h"
#include "store/dict/DdUtil.h"

namespace vpt {

DeclaredImportResult ImportDeclaredItems(const QList<DeclaredItem> &items, const DeclaredImportContext &context,
                                         const TDdUtil &dict)
{
    DeclaredImportResult result;
    // Resets kept to 0 but leaves unknown as collected so far, then returns that result.
    auto failed = [&result] {
        result.databaseFailed = true;
        result.kept = 0;
        return result;
    };
    SqlTransaction transaction;
    if (!transaction.isActive())
        return failed();
    const QString vinColumn = QStringLiteral("FSZL_CLSBDM");
    for (const DeclaredItem &item : items) {
        // Without a kind or a vehicle an item cannot be matched to a row, so it is reported as
        // unknown instead.
        if (item.record.SBZL.isEmpty() || item.clsbdh.isEmpty()) {
            result.unknown << item;
            continue;
        }
        TWssbxx record = item.record;
        // The row is found again by the item's vehicle, so that is the
        // vehicle it is kept under.
        record.FSZL_CLSBDM = item.clsbdh;
        // Only the answer's columns and the status are updated, so local values the answer lacks
        // stay; the vehicle column is left out, being one of the values the row is found by.
        QStringList columns = item.carried;
        columns.removeAll(vinColumn);
        columns << QStringLiteral("SBZT");
        if (item.carriesRate) {
            // The answer names the rate; the row stores its code from dictionary list "sl".
            record.SKJSXX_SL = dict.NameToCode(QStringLiteral("sl"), item.sl1);
            columns << QStringLiteral("SKJSXX_SL");
        }
        // The row the declaration windows find under the same key: only its
        // id is needed.
        const LookupKey key = DeclarationKey(context.owner, item.clsbdh, record.SBZL);
        SqlQuery found;
        // With several matching rows, Order By id makes the one with the lowest id the row
        // updated.
        if (!RunSql(QStringLiteral("Select id From cgs_cgssbb Where ") + key.where + QStringLiteral(" Order By id"), key.values,
                    found, true))
            return failed();
        if (!found.eof()) {
            if (!UpdateDeclarationColumns(record, columns, found.currentRow().value(0).toInt()))
                return failed();
        } else {
            record.TBRQ = context.today.toString(QStringLiteral("yyyy-MM-dd"));
            record.SLSWJGMC = context.hallName;
            record.SLSWJGDM = context.hallCode;
            if (!InsertDeclarationRow(record, context.owner))
                return failed();
        }
        ++result.kept;
    }
    return transaction.commit() ? result : failed();
}

} // namespace vpt
