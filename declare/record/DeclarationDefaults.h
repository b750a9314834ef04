#pragma once
// What a declaration window reads from the reference tables when it opens
// and when the user picks another hall: the halls, the account's invoice
// code, default agent and default handler. Statements only; the window
// decides what to show.
#include <QList>
#include <QString>

#include <optional>

namespace vpt {

struct HallRow {
    QString swjgdm, swjgmc, sjrydm, sjrymc;
    bool isDefault = false;   // mrbs "1"
};

// Every hall in table order; nothing when the statement failed.
std::optional<QList<HallRow>> LoadHalls();

// The hall of that name (trimmed): `found` tells whether there is one.
// False when the statement failed.
bool FindHallByName(const QString &name, HallRow &hall, bool &found);

// The account's prefill for a new declaration.
struct AccountDefaults {
    QString invoiceCode;                            // empty: a fully digital invoice (no code)
    QString dlrmc, dlrdz;                           // the default agent
    QString jbr, jbrSfzjdm, jbrSfzjhm, jbrDh;       // the default handler
};
// False when a statement failed (what was read until then is kept).
bool LoadAccountDefaults(const QString &nsrsbh, AccountDefaults &defaults);

} // namespace vpt
