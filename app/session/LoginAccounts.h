#pragma once
// The statements of the login: the accounts offered for a taxpayer kind, the
// account a password opens, the default hall, and the upgrade of a legacy
// plain-text password. The login window only reports what these return.
#include <QString>
#include <QStringList>

namespace vpt {

// The columns of the account row that the session takes over, read before
// anything is written so that a failed step leaves the session untouched.
struct AccountValues {
    QString QLCBZ, NSRSBH, NSRMC, SFZJLX, LXDH, YZBM, SFZJHM, LXDZ, NSRSF, DJXH;
    QString DLMM; // as stored: a hash, or a legacy plain text
};

// The NSRSBH of every account of the kind that has a password, in order.
// False when the statement failed.
bool LoadAccountNumbers(const QString &kindCode, QStringList &numbers);

enum class AccountMatch { DbFailed, WrongPassword, Matched };

// The account of that number and kind whose stored password the typed one
// opens. The password is checked here against the salted hash, never inside
// the statement, so it cannot reach the log when the statement fails.
AccountMatch FindAccount(const QString &nsrsbh, const QString &kindCode, const QString &password,
                         AccountValues &account);

struct DefaultHall {
    bool found = false;
    QString swjgdm, swjgmc, sjrydm;
};

// The hall marked as default ("mrbs" = "1"). False when the statement failed.
bool LoadDefaultHall(DefaultHall &hall);

// Empties the hall table (the one-time clearing at the first start of a
// workstation). False when the statement failed.
bool ClearStoredHalls();

// A legacy row keeps its password as typed; the first login with it replaces
// it by a hash. The password only travels as a bound value.
void UpgradeStoredPassword(const AccountValues &account, const QString &kindCode, const QString &password);

// The session takes over the account (a natural person without a document
// number is known by the taxpayer number) and, when there is one, the hall.
void CopyAccountToSession(const AccountValues &account);
void CopyHallToSession(const DefaultHall &hall);

} // namespace vpt
