/*
 * Runs each payment call as a ServiceStep built from the call code, the wait text and the window's
 * full-process flag, with the request text attached. RunServiceStep gets a reader that turns each
 * answer file into stored rows or a message. The reader shows its own failures before returning
 * false, so callers get only true, false or nullopt back. Row calls share RowStep, and the
 * deduction and void answers share Tell.
 */
#include "query/payment/PaymentCalls.h"

#include "app/session/SessionContext.h"
#include "app/session/SessionServiceStep.h"
#include "query/payment/PaymentRules.h"
#include "query/payment/TaxRecordStore.h"
#include "store/services/DialogService.h"

namespace vpt {
namespace {

// A call about one buyer's row: the request file is named after that buyer,
// and every file the answer lists is read.
ServiceStep RowStep(const char *code, const QString &waitText, const QString &flag, const TWjsxx &record,
                    const QString &request)
{
    ServiceStep step = SessionServiceStep(QString::fromLatin1(code), CallKind::HallBound, waitText, flag);
    step.subject = record.nsrsbh;
    step.requestText = request;
    step.filter = FileFilter::Every;
    return step;
}

// Shows the server's word on a deduction or a void; an answer that said
// nothing about a failure still gets a message.
bool Tell(const ServiceOutcome &outcome)
{
    // Server text is shown even on success. Only a failure with no text gets the generic
    // unreadable-answer notice, and a success with no text shows nothing.
    if (!outcome.message.isEmpty())
        ShowInfo(outcome.message);
    else if (!outcome.ok)
        ShowInfo(QString::fromUtf16(kUnreadableAnswerText));
    return outcome.ok;
}

} // namespace

bool DownloadTaxRecords(TaxState state, const DownloadRange &range, const QString &fullProcessFlag)
{
    const bool paid = state == TaxState::Paid;
    ServiceStep step = SessionServiceStep(paid ? QStringLiteral("CG18") : QStringLiteral("CG32"), CallKind::HallBound,
                                          paid ? QStringLiteral("已缴税信息下载中，请稍候")
                                               : QStringLiteral("未缴税信息下载中，请稍候"),
                                          fullProcessFlag);
    // The buyer typed in the dialog, which may be empty, keys both the step and the stored scope,
    // and the scope pairs it with the logged-in account.
    step.subject = range.nsrsbh;
    step.requestText = BuildTaxRecordsRequest(state, range.nsrsbh, range.cjh, range.jkrqq, range.jkrqz);
    const TaxRecordScope scope{session().NSRSBH, range.nsrsbh};
    return RunServiceStep(step, [&](const QString &file) {
        const std::optional<QList<TWjsxx>> rows = ReadTaxRecords(file, state, scope.user);
        // Each check returns false after showing its own message. An empty answer never reaches
        // ReplaceTaxRecords, so the rows already stored are kept.
        if (!rows) {
            ShowInfo(QString::fromUtf16(kUnreadableAnswerText));
            return false;
        }
        if (rows->isEmpty()) {
            ShowInfo(QString::fromUtf16(paid ? kNoPaidText : kNoUnpaidText));
            return false;
        }
        if (!ReplaceTaxRecords(state, scope, *rows)) {
            ShowInfo(QString::fromUtf16(kDatabaseFailedText));
            return false;
        }
        return true;
    });
}

std::optional<Voucher> DownloadVoucher(const TWjsxx &paid, const QString &fullProcessFlag)
{
    ServiceStep step = SessionServiceStep(QStringLiteral("CG19"), CallKind::HallBound,
                                          QStringLiteral("缴款凭证打印信息下载中，请稍候"), fullProcessFlag);
    // Unlike the row calls, this step sets no subject. The voucher is asked for by the paid row's
    // djxh, its buyer and its electronic ticket number.
    step.requestText = BuildCg19Request(paid.djxh, paid.nsrsbh, paid.dzsphm);
    Voucher voucher;
    const bool ok = RunServiceStep(step, [&](const QString &file) {
        voucher = ReadVoucher(file);
        if (!voucher.ok)
            ShowInfo(voucher.message);
        return voucher.ok;
    });
    // The voucher is returned only when RunServiceStep reports success.
    return ok ? std::optional<Voucher>(voucher) : std::nullopt;
}

std::optional<PaymentRequest> RequestPayment(TWjsxx &record, const QString &jkfs, const QString &fullProcessFlag)
{
    // The taxpayer kind comes from the account type in the session. An account that is neither
    // kind sends an empty nsrlx.
    const QString request = BuildCg31Request(record, PaymentTaxpayerKind(session().NSRSF), jkfs);
    PaymentRequest payment;
    const bool ok = RunServiceStep(
        RowStep("CG31", QStringLiteral("扣款请求中，请稍候"), fullProcessFlag, record, request), [&](const QString &file) {
            payment = ReadPaymentRequest(file);
            if (!payment.ok) {
                ShowInfo(payment.message);
                return false;
            }
            // The ticket belongs to this row alone: another row of the same
            // buyer keeps its own, which a later void or payment sends.
            const QString day = payment.kksj.trimmed();
            // The ticket is written to the database before `record` is touched, so a failed write
            // leaves the caller's row unchanged.
            if (!RecordPaymentTicket(session().NSRSBH, record.ID, payment.dzsphm, day)) {
                ShowInfo(QString::fromUtf16(kDatabaseFailedText));
                return false;
            }
            record.sphm = payment.dzsphm;
            record.SQJKRQ = day;
            return true;
        });
    return ok ? std::optional<PaymentRequest>(payment) : std::nullopt;
}

bool RequestDeduction(const TWjsxx &record, const QString &fullProcessFlag)
{
    return RunServiceStep(RowStep("CG36", QStringLiteral("扣款请求中，请稍候"), fullProcessFlag, record,
                                  BuildCg36Request(record)),
                          [](const QString &file) { return Tell(ReadDeduction(file)); });
}

bool VoidTicket(const TWjsxx &record, const QString &fullProcessFlag)
{
    // The void sends the row's djxh and its sphm, which RequestPayment sets.
    return RunServiceStep(RowStep("CG02", QStringLiteral("作废税票请求中，请稍候"), fullProcessFlag, record,
                                  BuildCg02Request(record.djxh, record.sphm)),
                          [](const QString &file) { return Tell(ReadTicketVoid(file)); });
}

} // namespace vpt
