#pragma once
// The declaration status query's two server calls: voiding a filed
// declaration (CG04) and downloading the filed declarations (CG05).
#include "store/records/Wssbxx.h"

#include <QList>
#include <QString>

#include <optional>

namespace vpt {

QString BuildCg04Request(const QString &gcrsbh, const QString &cjh);

QString BuildCg05Request(const QString &nsrsbh, const QString &from, const QString &to);

// One filed declaration of the answer, its columns read from the embedded
// document (the session's columns and the dictionary code of the rate are
// the window's to fill).
struct DeclaredItem {
    TWssbxx record;   // SBZL, SBZGSM, SBRQ, SBZT "2" and the buyer, vehicle, tax, invoice and agent columns
    QString sl1;      // the rate's name, for the dictionary lookup
};
// Nothing when the file cannot be read; an empty list when it has no items.
std::optional<QList<DeclaredItem>> ReadDeclaredFile(const QString &file);

} // namespace vpt
