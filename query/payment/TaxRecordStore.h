#pragma once
// The downloaded tax payments in cgs_kk: each download replaces the rows it
// covers, the windows list them, and a payment request writes its ticket on
// the row it was made for.
//
// Every statement is scoped to the logged-in account (usernsrsbh). Several
// accounts may work on one workstation, or on one shared database, and may
// download the same buyer: one account's download must neither remove nor
// show another account's rows.
#include "query/messages/PaymentMessages.h"

#include <QList>
#include <QString>

#include <optional>

namespace vpt {

// The rows a download replaces and a list shows: those of the logged-in
// account, narrowed to one buyer when the user entered a number.
struct TaxRecordScope {
    QString user;    // the session's NSRSBH
    QString buyer;   // the entered buyer number; empty for all buyers
};

// Every column of cgs_kk but ID, with the record field it holds.
struct TaxRecordColumn {
    const char *name;
    QString TWjsxx::*field;
};
const QList<TaxRecordColumn> &TaxRecordColumns();

// The rows of `state` in scope, in the order they were stored. Nothing when
// the database failed.
std::optional<QList<TWjsxx>> LoadTaxRecords(TaxState state, const TaxRecordScope &scope);

// The paid rows of `user` whose buyer name contains `name` and whose vehicle
// is `vin`; an empty condition is left out. Nothing when the database failed.
std::optional<QList<TWjsxx>> FindPaidTax(const QString &user, const QString &name, const QString &vin);

// Replaces the rows of `state` in scope by `rows`, in one transaction: when
// any statement fails the earlier rows stay as they were and the result is
// false. Rows of the other state are never touched.
bool ReplaceTaxRecords(TaxState state, const TaxRecordScope &scope, const QList<TWjsxx> &rows);

// Writes the ticket number and the request day of a payment request on the
// one row `id` of `user`. False when the database failed or no such row is
// left.
bool RecordPaymentTicket(const QString &user, int id, const QString &sphm, const QString &sqjkrq);

} // namespace vpt
