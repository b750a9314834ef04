#pragma once
// The sandbox started on a free port and driven as the dealer's windows
// drive it: the request builders and response readers, the exchange, the
// Doderi component and HTTP.
#include "declare/messages/DeclarationMessages.h"
#include "exchange/testing/SeedIdentities.h"
#include "exchange/tests/ExchangeFixture.h"
#include "query/messages/CertificateMessages.h"
#include "query/messages/PaymentMessages.h"

#include <QStringList>
#include <QTemporaryDir>

#include <optional>
#include <utility>

namespace vpt::e2e {

inline const QString kDealer = QString::fromUtf8(seed::kFullProcessDealer.nsrsbh);   // in Beijing
inline const QString kDealerDjxh = QString::fromUtf8(seed::kFullProcessDealer.djxh);
inline const QString kPerson = QString::fromUtf8(seed::kRegisteredPerson.sfzjhm);   // 张伟
// The sandbox's day: the filings of the flows are made in March 2025, inside
// their deadline, whatever the real date.
inline const QString kToday = QStringLiteral("2025-03-15");
inline const HallCodes kHall{QStringLiteral("11101050001"), QStringLiteral("11101050000")};

} // namespace vpt::e2e

class SandboxFlow : public ExchangeFixture {
protected:
    void SetUp() override;
    // Options the sandbox starts with besides its address and data folder.
    virtual QStringList sandboxOptions() const { return {QStringLiteral("--today"), vpt::e2e::kToday}; }

    // One server step of the dealer's windows: steps S1 to S6 with `reader`.
    bool Call(const QString &code, const QString &request, const vpt::ResponseReader &reader,
              vpt::CallKind kind = vpt::CallKind::HallBound);

    // The first value `sql` reads from the running server's database.
    QString Query(const QString &sql);
    // Changes the running server's state behind its back, as only a test may.
    bool Change(const QString &sql);
    // A vehicle of the seed matching `where` that nobody declared yet.
    QString SeedVehicle(const char *where);

    vpt::TVerifiedBuyer Verify(const QString &id, const QString &name);
    // The new-car window's fields after verification and lookup.
    static vpt::DeclarationForm Form(const vpt::TVerifiedBuyer &b, const vpt::TFetchedVehicle &v, const QString &price);
    std::optional<vpt::CalculationResult> Calculate(const vpt::DeclarationForm &form);
    vpt::FilingResult File(vpt::DeclarationForm form, const vpt::CalculationResult &sums);
    QList<TWjsxx> TaxRecords(vpt::TaxState state, const QString &vin);
    vpt::CertificateAnswer QueryCertificate(const QString &vin);
    // Verified buyer, fetched vehicle, calculated and filed for `price`.
    std::pair<vpt::DeclarationForm, vpt::CalculationResult> FileNewCar(const QString &vin, const QString &price);
    // The payment request (CG31) of `due`, as the payment window sends it.
    vpt::PaymentRequest RequestPayment(const TWjsxx &due);

    // The text of the QR code in a Base64 picture, as a phone's reader finds it.
    static QString Decode(const QByteArray &base64);
    // The payer confirms the payment page a payment QR code leads to; true
    // when the sandbox answered that the ticket is paid.
    static bool PayByScan(const QString &url);

    QTemporaryDir data_;
    vpt::harness::SandboxProcess sandbox_;
};
