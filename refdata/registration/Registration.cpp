/*
 * Turns each kind of registration into one service step and reads the answer files it returns into
 * a RegistrationOutcome. RegistrationStep starts from the session's step and points it at the
 * number being registered. RunRegistration runs it and keeps the last file's outcome, and
 * StoreOutcome turns the store's result into a message. Enterprise and dealer registration first
 * look for an existing account locally. Person and buyer answers must carry the document number
 * that was sent, and a stored buyer answer also fills the session's verified buyer and the
 * caller's record.
 */
#include "refdata/registration/Registration.h"

#include "app/session/CheckDefaults.h"
#include "app/session/SessionContext.h"
#include "app/session/SessionServiceStep.h"
#include "refdata/registration/RegistrationStore.h"

namespace vpt {
namespace {

using Kind = RegistrationOutcome::Kind;

// Turns a UTF-16 text constant such as kRegisteredText into an outcome's message.
RegistrationOutcome Outcome(Kind kind, const char16_t *text) { return {kind, QString::fromUtf16(text)}; }

// The step of a registration: the login month and, where there is one, the
// hall come from the session; the request is about the number being
// registered, with no registration serial number.
ServiceStep RegistrationStep(const QString &code, CallKind kind, const QString &waitText, const QString &number,
                             const QString &requestText)
{
    // Starting from the session's step keeps its values; subject and nsrsbh are then both set to
    // the number being registered.
    ServiceStep step = SessionServiceStep(code, kind, waitText);
    step.subject = number;
    step.nsrsbh = number;
    step.djxh.clear();
    step.requestText = requestText;
    return step;
}

RegistrationOutcome StoreOutcome(StoreResult stored, const char16_t *successText)
{
    // NothingChanged, and any value not listed, end at the final return with kNotStoredText.
    switch (stored) {
    case StoreResult::Stored:
        return Outcome(Kind::Registered, successText);
    case StoreResult::DbFailed:
        return {Kind::Refused, kDbFailedMessage};
    case StoreResult::NothingChanged:
        break;
    }
    return Outcome(Kind::Refused, kNotStoredText);
}

// Runs the step; `read` turns one answer file into an outcome. The last
// file decides; a call that brought back no answer file reads as nothing.
template <class Read>
RegistrationOutcome RunRegistration(ServiceStep step, Read read)
{
    // Each file read overwrites `last`, so when two files come back the second one's outcome is
    // returned.
    std::optional<RegistrationOutcome> last;
    step.defaultResult = true; // tells "no answer file" apart from a failed call
    const bool called = RunServiceStep(step, [&](const QString &file) {
        last = read(file);
        // The callback reports whether this file registered anyone.
        return last->registered();
    });
    if (last)
        return *last;
    // With no file read, a successful call gives Refused with kNoAnswerText, while a failed call
    // gives CallFailed with an empty message.
    return called ? Outcome(Kind::Refused, kNoAnswerText) : RegistrationOutcome{Kind::CallFailed, {}};
}

// A CG29 answer counts only for the person that was sent.
std::optional<TNsrxx> PersonAnswer(const QString &file, const PersonRegistration &person, RegistrationOutcome &refusal)
{
    std::optional<TNsrxx> answer = ReadCg29Answer(file);
    if (!answer) {
        refusal = Outcome(Kind::Refused, kNoAnswerText);
        return std::nullopt;
    }
    // An answer with no taxpayer number, or with a document number that differs even by letter
    // case from the one sent, is refused.
    if (answer->nsrsbh.isEmpty() || answer->sfzjhm != person.sfzjhm) {
        refusal = Outcome(Kind::Refused, kOtherNumberText);
        return std::nullopt;
    }
    return answer;
}

} // namespace

RegistrationOutcome RegisterPerson(const PersonRegistration &person, const QString &password)
{
    return RunRegistration(RegistrationStep(QStringLiteral("CG29"), CallKind::Plain, QStringLiteral("自然人注册中，请稍候"),
                                            person.sfzjhm, BuildCg29Request(person)),
                           [&](const QString &file) {
                               RegistrationOutcome refusal;
                               const std::optional<TNsrxx> answer = PersonAnswer(file, person, refusal);
                               // Only an answer for the person sent reaches the store, together
                               // with the login password.
                               return answer ? StoreOutcome(StorePersonAnswer(*answer, password), kRegisteredText)
                                             : refusal;
                           });
}

RegistrationOutcome RegisterEnterprise(const QString &nsrsbh, const QString &nsrmc, const QString &sfzjlx,
                                       const QString &password)
{
    // The local lookup runs before the call, so an existing account or a database failure sends
    // nothing to the server.
    switch (FindAccountByNumber(nsrsbh)) {
    case AccountLookup::DbFailed:
        return {Kind::Refused, kDbFailedMessage};
    case AccountLookup::Present:
        return Outcome(Kind::AlreadyRegistered, kAlreadyRegisteredText);
    case AccountLookup::Absent:
        break;
    }
    // Only the comparison uses the trimmed number; the step and the request carry nsrsbh as typed,
    // so a typed " ABC" still matches an answer "ABC".
    const QString number = nsrsbh.trimmed();
    return RunRegistration(
        RegistrationStep(QStringLiteral("CG28"), CallKind::Plain, QStringLiteral("企业信息下载中，请稍候"), nsrsbh,
                         BuildCg28Request(nsrsbh, nsrmc, sfzjlx, nsrsbh)),
        [&](const QString &file) {
            const Cg28Answer answer = ReadCg28Answer(file);
            if (!answer.loaded)
                return Outcome(Kind::Refused, kNoAnswerText);
            // A djzt of "1" or "2", or an answer without a taxpayer number, refuses; the server's
            // fkms text is shown when present, otherwise kNotRegisteredText.
            if (answer.djzt == QLatin1String("1") || answer.djzt == QLatin1String("2") || answer.nsrxx.nsrsbh.isEmpty())
                return answer.fkms.isEmpty() ? Outcome(Kind::Refused, kNotRegisteredText)
                                             : RegistrationOutcome{Kind::Refused, answer.fkms};
            if (answer.nsrxx.nsrsbh != number)
                return Outcome(Kind::Refused, kOtherNumberText);
            return StoreOutcome(StoreEnterpriseAnswer(answer.nsrxx, sfzjlx, password), kRegisteredText);
        });
}

RegistrationOutcome RegisterDealer(const QString &nsrsbh, const QString &sqm, const QString &password)
{
    // Uses the login lookup rather than the account lookup used for enterprises.
    switch (FindLoginByNumber(nsrsbh)) {
    case AccountLookup::DbFailed:
        return {Kind::Refused, kDbFailedMessage};
    case AccountLookup::Present:
        return Outcome(Kind::AlreadyRegistered, kAlreadyRegisteredText);
    case AccountLookup::Absent:
        break;
    }
    return RunRegistration(RegistrationStep(QStringLiteral("CGS.TY06"), CallKind::Plain,
                                            QStringLiteral("经销商信息下载中，请稍候"), nsrsbh,
                                            BuildDealerRegistrationRequest(nsrsbh, sqm)),
                           [&](const QString &file) {
                               const std::optional<DealerInfo> dealer = ReadDealerInfo(file);
                               if (!dealer)
                                   return Outcome(Kind::Refused, kNoAnswerText);
                               // Compared untrimmed, so the answer must match the typed number
                               // exactly.
                               if (dealer->NSRSBH != nsrsbh)
                                   return Outcome(Kind::Refused, kOtherNumberText);
                               return StoreOutcome(StoreDealerAnswer(*dealer, password), kRegisteredText);
                           });
}

RegistrationOutcome RegisterBuyer(const PersonRegistration &person, const QString &fullProcessFlag,
                                  const QString &handlerName, TNsrxx &registered)
{
    // The hall-bound kind makes this step differ from RegisterPerson's; the full-process flag and
    // handler name are set on it next.
    ServiceStep step = RegistrationStep(QStringLiteral("CG29"), CallKind::HallBound, QStringLiteral("自然人登记中，请稍候"),
                                        person.sfzjhm, BuildCg29Request(person));
    step.qlcFlag = fullProcessFlag;
    step.handlerName = handlerName;
    return RunRegistration(step, [&](const QString &file) {
        RegistrationOutcome refusal;
        const std::optional<TNsrxx> answer = PersonAnswer(file, person, refusal);
        if (!answer)
            return refusal;
        // Stored without a password, and reported with kRecordedText instead of kRegisteredText.
        const RegistrationOutcome outcome = StoreOutcome(StorePersonAnswer(*answer, std::nullopt), kRecordedText);
        // A failed store leaves the session and the caller's record unchanged.
        if (!outcome.registered())
            return outcome;
        TVerifiedBuyer &buyer = session().VerifiedBuyer;
        buyer.nsrsbh = answer->nsrsbh;
        buyer.djxh = answer->djxh;
        buyer.sfzjlx_dm = answer->sfzjlx_dm;
        buyer.sfzjhm = answer->sfzjhm;
        // The verified buyer's name takes the person's name field xm.
        buyer.nsrmc = answer->xm;
        buyer.gj_dm = answer->gj_dm;
        buyer.csrq = answer->csrq;
        buyer.xb = answer->xb;
        buyer.gjhy = answer->gjhy;
        buyer.hydm = answer->hydm;
        buyer.djzclx = answer->djzclx;
        // The caller's record carries the answer without the contact fields,
        // which the registration does not return.
        const int reserved = registered.reserved;
        // The caller's reserved value survives the whole-record copy; if it held 3 before, it
        // still holds 3 after.
        registered = *answer;
        registered.reserved = reserved;
        registered.lxdh.clear();
        registered.yzbm.clear();
        registered.lxdz.clear();
        return outcome;
    });
}

} // namespace vpt
