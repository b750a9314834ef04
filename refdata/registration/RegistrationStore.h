#pragma once
// The account rows that registration writes into cgs_nsrjbxx: a natural
// person (kind "1") from the CG29 answer, an enterprise buyer (kind "1") from
// the CG28 enterprise information, a dealer (kind "2") from CGS.TY06.
//
// The password never travels as statement text: it is stored as a salted
// hash in a bound value, so a failing statement cannot put it into the log.
// An existing row of the same person or number is updated in place (the row
// that was found), otherwise a row is inserted.
#include "refdata/messages/RegistrationMessages.h"

#include <QString>

#include <optional>

namespace vpt {

enum class StoreResult {
    Stored,
    DbFailed,        // a statement failed (logged)
    NothingChanged,  // the row found a moment ago took no update
};

// The person found by SFZJHM among the natural persons. With a password
// (direct registration) DLMM gets its hash; without one (registration on
// someone's behalf) DLMM is left as it is, so a person registered before
// keeps the login.
StoreResult StorePersonAnswer(const TNsrxx &answer, const std::optional<QString> &password);

// The enterprise found by NSRSBH among kind "1" accounts; SFZJLX is the
// document type the user chose, the name comes from nsrmc.
StoreResult StoreEnterpriseAnswer(const TVerifiedBuyer &answer, const QString &sfzjlx, const QString &password);

// The dealer found by NSRSBH among kind "2" accounts.
StoreResult StoreDealerAnswer(const DealerInfo &answer, const QString &password);

enum class AccountLookup { DbFailed, Absent, Present };

// Whether an account with this number exists at all (the enterprise path
// refuses a second registration of it).
AccountLookup FindAccountByNumber(const QString &nsrsbh);
// Whether an account with this number can already log in (has a password).
AccountLookup FindLoginByNumber(const QString &nsrsbh);

} // namespace vpt
