#pragma once
// The statements and server operations of the reference-data windows:
// dealer profile, agents, tax service halls, handlers and invoice codes.
// Every operation that replaces rows (a download, a default mark, an invoice
// code) runs in one transaction, so a failure leaves the old rows.
#include "refdata/messages/ReferenceMessages.h"

#include <QList>
#include <QString>

#include <optional>

namespace vpt {

enum class SaveResult {
    Saved,
    DbFailed,  // a statement failed (logged); nothing changed
    NoRow,     // the row to change is not there (any more)
};

// The outcome of a server step: `message` is what the window shows (empty
// when the service call failed and its text was shown already).
struct StepOutcome {
    bool ok = false;
    QString message;
};

inline constexpr char16_t kNotReadText[] = u"未读取到信息。";

// ---- Dealer profile (cgs_nsrjbxx) ----

struct DealerProfile {
    QString NSRSBH, NSRMC, ZCDZ, ZGSWJGDM, ZGSWJGMC, KHYH, YHZH;
    QString hymc;    // industry name (code list "hymx")
    QString zclxmc;  // registration type name (code list "djzclx")
    QString LXDZ, LXDH;
};
// The dealer's row; false when the statement failed. `found` tells whether
// there was one.
bool LoadDealerProfile(const QString &nsrsbh, DealerProfile &profile, bool &found);
// The two values a dealer may change.
SaveResult SaveDealerContact(const QString &nsrsbh, const QString &lxdh, const QString &lxdz);

// ---- Agents (cgs_dlrxxb) ----

struct TDlrxx {
    QString ID, nsrsbh, dlrmc, dlrdz, mrbz;
};
// The taxpayer's agents whose name contains `name` (all for an empty one),
// the default first. Nothing when the statement failed.
std::optional<QList<TDlrxx>> QueryAgents(const QString &nsrsbh, const QString &name = {});
// Replaces the taxpayer's agents by the downloaded ones.
SaveResult ReplaceAgents(const QString &nsrsbh, const QList<AgentItem> &agents);
// The agent (by its row) gets `flag`, every other agent of its taxpayer `otherFlag`.
SaveResult SetDefaultAgent(const TDlrxx &agent, const QString &flag, const QString &otherFlag);
// CG12 for the logged-in taxpayer; the answer replaces its agents.
StepOutcome DownloadAgents();

// ---- Tax service halls (cgs_bsfwt, shared by every account) ----

struct TBsfwdtxx {
    QString ID, swjgdm, swjgmc, dz, sjrydm, sjrymc, lxdh, mrbs;
};
// Every hall, the default first. Nothing when the statement failed.
std::optional<QList<TBsfwdtxx>> LoadHalls();
// Replaces the halls by the downloaded ones; a default hall that is still
// in the list stays the default.
SaveResult ReplaceHalls(const QList<HallItem> &halls);
// The halls of that code get `flag` ("1" default), all others its opposite;
// then the default hall becomes the session's hall.
SaveResult SetDefaultHall(const QString &swjgdm, const QString &flag);
// CG01 for the logged-in taxpayer; the answer replaces the halls.
StepOutcome DownloadHalls();

// ---- Handlers (cgs_jbrxxb) ----

struct TJbrxx {
    QString ID, nsrsbh, jbr, dh;
    QString sfzjmc;  // the document type's name (code list "sfzjlx")
    QString sfzjdm;  // its code as stored
    QString sfzjhm, mrbs;
};
struct HandlerCriteria {
    QString name, phone, typeCode, number;  // empty: not a criterion
};
std::optional<QList<TJbrxx>> QueryHandlers(const QString &nsrsbh, const HandlerCriteria &criteria = {});
enum class HandlerLookup { DbFailed, Absent, Present };
HandlerLookup FindHandler(const QString &nsrsbh, const QString &number, const QString &typeCode);
// A new handler is never the default.
bool InsertHandler(const QString &nsrsbh, const QString &name, const QString &typeCode, const QString &number,
                   const QString &phone);
// Name and telephone of an existing handler; its default mark stays.
bool UpdateHandler(const QString &nsrsbh, const QString &name, const QString &typeCode, const QString &number,
                   const QString &phone);
bool DeleteHandler(const TJbrxx &handler);
// The handler gets `flag`, every other handler of the taxpayer its opposite.
SaveResult SetDefaultHandler(const TJbrxx &handler, const QString &flag);

// ---- Invoice codes (cgs_fpdm) ----

// The taxpayer's invoice code: a 12-digit code, or the empty code of a
// dealer that issues only fully digital invoices. Replaces the stored one.
SaveResult SaveInvoiceCode(const QString &nsrsbh, const QString &code);
// The stored code; `found` false when there is none. False when the
// statement failed.
bool LoadInvoiceCode(const QString &nsrsbh, QString &code, bool &found);

} // namespace vpt
