#pragma once
// The decisions of the payment windows that need no widget: the date range
// of a download, how a taxpayer pays, whether a ticket may be voided, and how
// a row is shown.
#include "query/messages/Wjsxx.h"

#include <QColor>
#include <QDate>
#include <QString>

namespace vpt {

// The first thing wrong with a download's date range, in the order the
// payment-date dialog checks; `field` names the box that gets the focus.
struct DateRangeProblem {
    enum class Field { None, Start, End };
    Field field = Field::None;
    QString message;   // empty: the range is fine
};
DateRangeProblem CheckDownloadRange(const QDate &start, const QDate &end, const QDate &today);

// Natural persons identified by their taxpayer number (ID type "101") pay by
// direct deduction; everyone else gets a payment QR code.
enum class PayWay { Deduction, QrCode };
PayWay PayWayOf(const QString &nsrsf, const QString &sfzjlx);

// The payment way the QR-code request names.
inline constexpr char kQrPaymentWay[] = "02";

// The taxpayer kind of a payment request: "02" for natural persons, "01" for
// dealers, nothing for an account of another kind.
QString PaymentTaxpayerKind(const QString &nsrsf);

// Why the ticket of `record` cannot be voided on `today`; empty when it can.
QString VoidRefusal(const TWjsxx &record, const QDate &today);

// An amount as the unpaid list shows it: two decimals, 0.00 for what is not
// a number.
QString AmountText(const QString &amount);

// The text colour of a row by its payment term: red once overdue ("2"),
// green within the term ("1"), otherwise invalid (the list's own colour).
QColor PaymentTermColour(const QString &jkqx);

} // namespace vpt
