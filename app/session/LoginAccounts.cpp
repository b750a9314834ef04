/*
 * Runs the login's statements against the account and hall tables and copies accepted rows into
 * the session. The finders fill an out-parameter and report a failed statement through their
 * return value. The copy functions are separate, so the login window can finish every query before
 * the session changes.
 */
#include "app/session/LoginAccounts.h"

#include "app/session/SessionContext.h"
#include "store/db/Database.h"
#include "store/security/PasswordHash.h"

namespace vpt {
namespace {

// Reads the query's current row by column name into a fresh value set.
AccountValues readAccount(const SqlQuery &row)
{
    AccountValues a;
    a.QLCBZ = row.fieldByName(QStringLiteral("QLCBZ"));
    a.NSRSBH = row.fieldByName(QStringLiteral("NSRSBH"));
    a.NSRMC = row.fieldByName(QStringLiteral("NSRMC"));
    a.SFZJLX = row.fieldByName(QStringLiteral("SFZJLX"));
    a.LXDH = row.fieldByName(QStringLiteral("LXDH"));
    a.YZBM = row.fieldByName(QStringLiteral("YZBM"));
    a.SFZJHM = row.fieldByName(QStringLiteral("SFZJHM"));
    a.LXDZ = row.fieldByName(QStringLiteral("LXDZ"));
    a.NSRSF = row.fieldByName(QStringLiteral("NSRSF"));
    a.DJXH = row.fieldByName(QStringLiteral("DJXH"));
    a.DLMM = row.fieldByName(QStringLiteral("DLMM"));
    return a;
}

} // namespace

bool LoadAccountNumbers(const QString &kindCode, QStringList &numbers)
{
    SqlQuery query;
    if (!RunSql(QStringLiteral("Select NSRSBH From cgs_nsrjbxx Where NSRSF = ") + SqlQuote(kindCode)
                    + QStringLiteral(" and DLMM <> ") + SqlQuote(QString()) + QStringLiteral(" Order By NSRSBH ASC"),
                query, true))
        return false;
    // Appends to whatever the list already holds; a caller that wants only these numbers passes an
    // empty list.
    for (; !query.eof(); query.next())
        numbers << query.fieldByName(QStringLiteral("NSRSBH"));
    return true;
}

AccountMatch FindAccount(const QString &nsrsbh, const QString &kindCode, const QString &password,
                         AccountValues &account)
{
    SqlQuery query;
    if (!RunSql(QStringLiteral("Select * From cgs_nsrjbxx Where NSRSBH = ") + SqlQuote(nsrsbh)
                    + QStringLiteral(" And NSRSF = ") + SqlQuote(kindCode),
                query, true))
        return AccountMatch::DbFailed;
    // Rows with the same number and kind are tried in order, and the first whose stored DLMM the
    // typed password verifies against wins. No rows at all also ends as WrongPassword.
    for (; !query.eof(); query.next()) {
        if (VerifyPassword(password, query.fieldByName(QStringLiteral("DLMM")))) {
            // account is only written on a match, so a failure leaves the caller's values as they
            // were.
            account = readAccount(query);
            return AccountMatch::Matched;
        }
    }
    return AccountMatch::WrongPassword;
}

bool LoadDefaultHall(DefaultHall &hall)
{
    SqlQuery query;
    if (!RunSql(QStringLiteral("Select * From cgs_bsfwt Where mrbs = ") + SqlQuote(QStringLiteral("1")), query, true))
        return false;
    // Only the first row is taken when several halls are marked.
    hall.found = !query.eof();
    if (hall.found) {
        hall.swjgdm = query.fieldByName(QStringLiteral("swjgdm"));
        hall.swjgmc = query.fieldByName(QStringLiteral("swjgmc"));
        hall.sjrydm = query.fieldByName(QStringLiteral("sjrydm"));
    }
    return true;
}

bool ClearStoredHalls()
{
    SqlQuery query;
    return RunSql(QStringLiteral("Delete from cgs_bsfwt"), query, false);
}

void UpgradeStoredPassword(const AccountValues &account, const QString &kindCode, const QString &password)
{
    SqlQuery update;
    // The old DLMM in the condition limits the update to a row that still holds the value just
    // read. The outcome is not checked, so a failed upgrade leaves the legacy text for the next
    // login.
    RunSql(QStringLiteral("Update cgs_nsrjbxx Set DLMM = ? Where NSRSBH = ? And NSRSF = ? And DLMM = ?"),
           {HashPassword(password), account.NSRSBH, kindCode, account.DLMM}, update, false);
}

void CopyAccountToSession(const AccountValues &a)
{
    SessionContext &s = session();
    s.QLCBZ = a.QLCBZ;
    s.NSRSBH = a.NSRSBH;
    s.NSRMC = a.NSRMC;
    s.SFZJLX = a.SFZJLX;
    s.LXDH = a.LXDH;
    s.YZBM = a.YZBM;
    // Example: an account with an empty SFZJHM and NSRSBH X gets X as its document number.
    s.SFZJHM = a.SFZJHM.isEmpty() ? a.NSRSBH : a.SFZJHM;
    s.LXDZ = a.LXDZ;
    s.NSRSF = a.NSRSF;
    s.DJXH = a.DJXH;
}

void CopyHallToSession(const DefaultHall &hall)
{
    // Without a found hall the session keeps the hall it had.
    if (!hall.found)
        return;
    session().swjgdm = hall.swjgdm;
    session().swjgmc = hall.swjgmc;
    session().sjrydm = hall.sjrydm;
}

} // namespace vpt
