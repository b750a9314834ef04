#pragma once
// Paid and unpaid tax (CG18, CG32), the payment voucher (CG19), the payment
// request with its QR code (CG31), the deduction (CG36) and the ticket void
// (CG02).
#include "query/messages/ServiceOutcome.h"
#include "query/messages/Wjsxx.h"
#include "store/records/Pzdyxx.h"

#include <QList>
#include <QString>

#include <optional>

namespace vpt {

enum class TaxState { Unpaid, Paid };

// CG18 (paid) and CG32 (unpaid) share one request shape, told apart by the
// schema file named in the root.
QString BuildTaxRecordsRequest(TaxState state, const QString &gcrsbh, const QString &clsbh, const QString &from,
                               const QString &to);
// The records (children of the root) as cgs_kk rows of `user`; nothing when
// the file cannot be read.
std::optional<QList<TWjsxx>> ReadTaxRecords(const QString &file, TaxState state, const QString &user);

QString BuildCg19Request(const QString &djxh, const QString &nsrsbh, const QString &dzsphm);
struct Voucher {
    bool ok = false;
    QString message;       // shown when there are no lines
    QString JKPZXH, DYSJ;
    QList<TPzdyxx> lines;
};
Voucher ReadVoucher(const QString &file);

// `nsrlx` "02" for natural persons, "01" for dealers; `jkfs` the payment way.
QString BuildCg31Request(const TWjsxx &record, const QString &nsrlx, const QString &jkfs);
struct PaymentRequest {
    bool ok = false;
    QString message;       // fkxx of a refusal
    QString qrcodeinfo, tsxx, dzsphm, kksj;
};
// The answer is decoded as its XML declaration says (UTF-8 when it names
// none), whatever the system's code page.
PaymentRequest ReadPaymentRequest(const QString &file);

QString BuildCg36Request(const TWjsxx &record);
ServiceOutcome ReadDeduction(const QString &file);

QString BuildCg02Request(const QString &djxh, const QString &sphm);
ServiceOutcome ReadTicketVoid(const QString &file);

} // namespace vpt
