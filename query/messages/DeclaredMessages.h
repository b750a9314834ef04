#pragma once
// The declaration status query's two server calls: voiding a filed
// declaration (CG04) and downloading the filed declarations (CG05).
#include "query/messages/ServiceOutcome.h"
#include "store/records/Wssbxx.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vpt {

QString BuildCg04Request(const QString &gcrsbh, const QString &cjh);
// The void's answer: accepted when its feedback code is "0"; the message is
// the server's feedback text.
ServiceOutcome ReadDeclarationVoid(const QString &file);

QString BuildCg05Request(const QString &nsrsbh, const QString &from, const QString &to);

// The declaration kind (SBZL) of a downloaded item's SBLX: "0100" new car,
// "0202" exempt, "0203" refund. Empty for any other value: such an item
// cannot be opened in any window, so it is not a declaration this client
// keeps.
QString DeclaredKind(const QString &sblx);

// One filed declaration of the answer, its columns read from the embedded
// document (the session's columns and the dictionary code of the rate are
// the window's to fill).
struct DeclaredItem {
    TWssbxx record;       // SBZL, SBZT "2" and every column the answer carries
    QString sblx;         // the kind as the server sent it
    QString clsbdh;       // CLSBDH of the item: the vehicle the row is kept under
    QStringList carried;  // the columns whose element the answer holds, by table name
    QString sl1;          // the rate's name, for the dictionary lookup
    bool carriesRate = false;
};
// Nothing when the file cannot be read; an empty list when it has no items.
std::optional<QList<DeclaredItem>> ReadDeclaredFile(const QString &file);

} // namespace vpt
