#pragma once
// Keeping the filed declarations a download brought (CG05) in cgs_cgssbb.
#include "declare/record/DeclarationStore.h"
#include "query/messages/DeclaredMessages.h"

#include <QDate>
#include <QList>
#include <QString>

namespace vpt {

class TDdUtil;

// What a new row takes from the session besides the answer.
struct DeclaredImportContext {
    DeclarationOwner owner;   // the logged-in account
    QString hallName;         // the current hall (SLSWJGMC, SLSWJGDM)
    QString hallCode;
    QDate today;              // TBRQ of a new row
};

struct DeclaredImportResult {
    bool databaseFailed = false;   // nothing of the answer was kept
    int kept = 0;                  // declarations written
    QList<DeclaredItem> unknown;   // items of a kind this client has no window for, not kept
};

// Keeps every item of one answer, all or none: one transaction, so a
// failure leaves the table as it was before the answer. An item updates
// the account's row of the same vehicle and kind, the one the declaration
// windows find (the columns the answer carries; a local value the answer
// lacks stays), or becomes a new row.
DeclaredImportResult ImportDeclaredItems(const QList<DeclaredItem> &items, const DeclaredImportContext &context,
                                         const TDdUtil &dict);

} // namespace vpt
