// The sandbox through the real chain: the windows' request builders and
// response readers, the exchange, the Doderi component and HTTP. One filing
// from buyer verification to the voided certificate, and each service's
// success and refusal shapes.
#include "SandboxFlow.h"

#include "exchange/core/MiniXml.h"
#include "exchange/core/TaskProtocol.h"
#include "query/messages/DeclaredMessages.h"
#include "refdata/messages/ReferenceMessages.h"
#include "refdata/messages/RegistrationMessages.h"

#include <QUrl>

#include <httplib.h>

#include <atomic>
#include <thread>

using namespace vpt;

namespace {

using namespace vpt::e2e;

// One new-car filing carried through every later service. Each step relies on the sandbox state
// the step before it left. The price of 150,000.00 gives a tax of 15,000.00 at 10 %, and nothing
// is relieved or late.
TEST_F(SandboxFlow, VerifyFetchCalculateFilePayByQrAndCertify)
{
    const QString vin = SeedVehicle("cdsx = '1' AND xnyqclx = '' AND mszg = '' AND cllx = 'K33'");
    // A 17-character result shows that the condition matched a seed vehicle.
    ASSERT_EQ(vin.size(), 17);
    // Both the form and the sums are kept so that the same filing can be sent again below.
    const auto [form, sums] = FileNewCar(vin, QStringLiteral("150000.00"));
    EXPECT_EQ(sums.jsjg, QStringLiteral("150000.00"));
    EXPECT_EQ(sums.ynse, QStringLiteral("15000.00"));
    EXPECT_EQ(sums.yjjhj, QStringLiteral("15000.00"));
    EXPECT_EQ(sums.sbqxrq, QStringLiteral("2025-04-30"));
    // The rate text is the one kStandardRateName holds.
    EXPECT_EQ(sums.sl1, QStringLiteral("10%"));

    // The same vehicle again: the lookup and the filing both refuse.
    VehicleResult again;
    // The lambda stores the parsed lookup in again, so the refusal message can be checked after
    // the call.
    EXPECT_FALSE(Call(QStringLiteral("CG14"), BuildCg14Request(Verify(kPerson, QStringLiteral("张伟")), vin, DeclarationWindow::NewCar),
                      [&](const QString &file) {
                          again = ReadVehicleLookup(file, DeclarationWindow::NewCar);
                          return again.ok;
                      }));
    EXPECT_EQ(again.message, QString::fromUtf16(kAlreadyDeclaredText));
    // Re-sending the very form and sums already accepted must be refused.
    EXPECT_FALSE(File(form, sums).accepted);

    // The unpaid tax, paid by the scan of the payment QR code.
    const QList<TWjsxx> unpaid = TaxRecords(TaxState::Unpaid, vin);
    ASSERT_EQ(unpaid.size(), 1);
    // The unpaid record carries the full tax and the buyer's nsrsbh.
    EXPECT_EQ(unpaid[0].kkse, QStringLiteral("15000.00"));
    EXPECT_EQ(unpaid[0].nsrsbh, kPerson);
    EXPECT_EQ(QueryCertificate(vin).paid, false);
    // The payment request yields the QR content and the ticket number dzsphm. The unpaid record
    // then carries that ticket as sphm, which the check two lines down confirms.
    const PaymentRequest payment = RequestPayment(unpaid[0]);
    ASSERT_TRUE(payment.ok);
    // The decoded QR content is an address on this sandbox under /pay/, the page a phone would
    // open.
    const QString payUrl = Decode(payment.qrcodeinfo.toLatin1());
    EXPECT_TRUE(payUrl.startsWith(sandbox_.url() + QStringLiteral("/pay/"))) << payUrl.toStdString();
    EXPECT_EQ(TaxRecords(TaxState::Unpaid, vin).value(0).sphm, payment.dzsphm);
    EXPECT_TRUE(TaxRecords(TaxState::Paid, vin).isEmpty());

    const QUrl url(payUrl);
    httplib::Client phone(url.host().toStdString(), url.port());
    // The test plays the phone: a POST to that page's path on the same host and port is the scan
    // that pays.
    auto scanned = phone.Post(url.path().toStdString());
    ASSERT_TRUE(scanned);
    EXPECT_EQ(scanned->status, 200);

    // After the scan the tax leaves the unpaid list and appears once among the paid records, with
    // the same ticket.
    EXPECT_TRUE(TaxRecords(TaxState::Unpaid, vin).isEmpty());
    const QList<TWjsxx> paid = TaxRecords(TaxState::Paid, vin);
    ASSERT_EQ(paid.size(), 1);
    EXPECT_EQ(paid[0].dzsphm, payment.dzsphm);
    Voucher voucher;
    // The voucher is asked for by the paid record's djxh, nsrsbh and ticket. Its single line
    // repeats the amount and the ticket.
    ASSERT_TRUE(Call(QStringLiteral("CG19"), BuildCg19Request(paid[0].djxh, paid[0].nsrsbh, paid[0].dzsphm), [&](const QString &file) {
        voucher = ReadVoucher(file);
        return voucher.ok;
    }));
    ASSERT_EQ(voucher.lines.size(), 1);
    EXPECT_EQ(voucher.lines[0].SJJE, QStringLiteral("15000.00"));
    EXPECT_EQ(voucher.lines[0].SPHM, payment.dzsphm);

    // The certificate: offered numbers, saved with its 2D code, then voided.
    CertificateAnswer certificate = QueryCertificate(vin);
    ASSERT_TRUE(certificate.paid);
    ASSERT_TRUE(certificate.printMode);
    // A paid vehicle in print mode is offered three certificate numbers; the first is used.
    ASSERT_EQ(certificate.offered.size(), 3);
    const QString number = certificate.offered[0];
    CertificateSave saved;
    ASSERT_TRUE(Call(QStringLiteral("CG34"), BuildCg34Request(certificate.record, number), [&](const QString &file) {
        saved = ReadCertificateSave(file);
        return saved.ok;
    }));
    // The saved 2D code content ends with "WSZMHM:" followed by the chosen number.
    EXPECT_TRUE(Decode(saved.ewtmc.toLatin1()).endsWith(QStringLiteral("WSZMHM:") + number));
    certificate = QueryCertificate(vin);
    // Once saved, the certificate leaves print mode and shows the saved number.
    EXPECT_FALSE(certificate.printMode);
    EXPECT_EQ(certificate.shownNumber, number);
    EXPECT_TRUE(Call(QStringLiteral("CG35"), BuildCg35Request(certificate.record, number), [&](const QString &file) {
        return ReadCertificateVoid(file).ok;
    }));
    // Voiding the same number a second time is refused.
    EXPECT_FALSE(Call(QStringLiteral("CG35"), BuildCg35Request(certificate.record, number), [&](const QString &file) {
        return ReadCertificateVoid(file).ok;
    }));
    // The void returns the certificate to print mode.
    EXPECT_TRUE(QueryCertificate(vin).printMode);

    // The filed declaration comes back with its document.
    std::optional<QList<DeclaredItem>> declared;
    // CG05 for the dealer with empty further arguments lists the declarations filed. Only the
    // first filing was accepted, so there is exactly one.
    ASSERT_TRUE(Call(QStringLiteral("CG05"), BuildCg05Request(kDealer, {}, {}), [&](const QString &file) {
        declared = ReadDeclaredFile(file);
        return declared.has_value();
    }, CallKind::Plain));
    ASSERT_EQ(declared->size(), 1);
    EXPECT_EQ(declared->at(0).record.SBZL, QStringLiteral("1"));
    EXPECT_EQ(declared->at(0).record.FSZL_CLSBDM, vin);
    EXPECT_EQ(declared->at(0).record.SKJSXX_YJJHJ, QStringLiteral("15000.00"));
    // The expected invoice number is "00" followed by the VIN's last six characters, eight
    // characters in all.
    EXPECT_EQ(declared->at(0).record.FPXX_FPHM, QStringLiteral("00") + vin.right(6));
}

// Three cases: a new-energy passenger car with nothing to pay, a fuel car whose ticket is voided
// before a deduction pays it, and a third car whose unpaid filing is voided and then filed again.
TEST_F(SandboxFlow, DeductionVoidedTicketAndVoidedFiling)
{
    const QString vin = SeedVehicle("cdsx = '1' AND xnyqclx = '1' AND mszg = '' AND passenger = 'Y'");
    // A price of 200,000.00 gives a tax of 20,000.00, below the 30,000.00 cap, so the relief
    // equals the tax and 0.00 remains.
    FileNewCar(vin, QStringLiteral("200000.00"));
    // Invoice of 2025: the new-energy car is exempt up to 30,000.00, so the
    // filing leaves nothing to pay and counts as settled.
    EXPECT_TRUE(TaxRecords(TaxState::Unpaid, vin).isEmpty());
    const QList<TWjsxx> settled = TaxRecords(TaxState::Paid, vin);
    ASSERT_EQ(settled.size(), 1);
    EXPECT_EQ(settled[0].kkse, QStringLiteral("0.00"));
    EXPECT_TRUE(QueryCertificate(vin).printMode);

    const QString fuel = SeedVehicle("cdsx = '1' AND xnyqclx = '' AND mszg = '' AND cllx = 'K31'");
    FileNewCar(fuel, QStringLiteral("100000.00"));
    TWjsxx due = TaxRecords(TaxState::Unpaid, fuel).value(0);
    const PaymentRequest payment = RequestPayment(due);
    ASSERT_TRUE(payment.ok);
    // CG02 voids the payment ticket. The unpaid record remains but loses its sphm.
    EXPECT_TRUE(Call(QStringLiteral("CG02"), BuildCg02Request(due.djxh, payment.dzsphm), [&](const QString &file) {
        return ReadTicketVoid(file).ok;
    }));
    EXPECT_EQ(TaxRecords(TaxState::Unpaid, fuel).value(0).sphm, QString());
    // The void cannot be repeated, and a deduction then pays at once.
    ServiceOutcome outcome;
    // The second void is refused, and the refusal's message is kept in outcome.
    EXPECT_FALSE(Call(QStringLiteral("CG02"), BuildCg02Request(due.djxh, payment.dzsphm), [&](const QString &file) {
        outcome = ReadTicketVoid(file);
        return outcome.ok;
    }));
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("已作废"))) << outcome.message.toStdString();
    // CG36 pays the tax at once. A second deduction is refused because the record is already paid.
    ASSERT_TRUE(Call(QStringLiteral("CG36"), BuildCg36Request(due), [&](const QString &file) {
        outcome = ReadDeduction(file);
        return outcome.ok;
    }));
    EXPECT_FALSE(Call(QStringLiteral("CG36"), BuildCg36Request(due), [&](const QString &file) {
        outcome = ReadDeduction(file);
        return outcome.ok;
    }));
    EXPECT_TRUE(outcome.message.contains(QStringLiteral("已缴纳")));
    EXPECT_EQ(TaxRecords(TaxState::Paid, fuel).size(), 1);

    // A paid filing cannot be voided; an unpaid one can, and frees the vehicle.
    EXPECT_FALSE(Call(QStringLiteral("CG04"), BuildCg04Request(kPerson, fuel), [](const QString &) { return true; }));
    EXPECT_EQ(dialogs_->lastMessage(), QStringLiteral("该车税款已缴纳，不能作废申报。"));
    const QString third = SeedVehicle("cdsx = '1' AND xnyqclx = '' AND mszg = '' AND cllx = 'K31'");
    FileNewCar(third, QStringLiteral("90000.00"));
    // Voiding the unpaid filing removes its tax record and frees the vehicle, so the next filing
    // is accepted.
    EXPECT_TRUE(Call(QStringLiteral("CG04"), BuildCg04Request(kPerson, third), [](const QString &) { return true; }));
    EXPECT_TRUE(TaxRecords(TaxState::Unpaid, third).isEmpty());
    FileNewCar(third, QStringLiteral("90000.00"));
    // The new filing at 90,000.00 owes 9,000.00, 10 % of it.
    EXPECT_EQ(TaxRecords(TaxState::Unpaid, third).value(0).kkse, QStringLiteral("9000.00"));
}

// A refund lookup is refused until the tax is paid. After the CG36 deduction the lookup passes,
// the calculation refunds all of it, and a second calculation and filing are refused.
TEST_F(SandboxFlow, RefundNeedsThePaidTaxAndIsFiledOnce)
{
    const QString vin = SeedVehicle("cdsx = '1' AND xnyqclx = '' AND mszg = '' AND cllx = 'K33'");
    const auto [form, sums] = FileNewCar(vin, QStringLiteral("120000.00"));
    const TVerifiedBuyer buyer = Verify(kPerson, QStringLiteral("张伟"));
    VehicleResult lookup;
    auto lookUp = [&] {
        return Call(QStringLiteral("CG14"), BuildCg14Request(buyer, vin, DeclarationWindow::Refund), [&](const QString &file) {
            lookup = ReadVehicleLookup(file, DeclarationWindow::Refund);
            return lookup.ok;
        });
    };
    EXPECT_FALSE(lookUp());
    EXPECT_EQ(lookup.message, QString::fromUtf16(kNotPaidForRefundText));

    const TWjsxx due = TaxRecords(TaxState::Unpaid, vin).value(0);
    ASSERT_TRUE(Call(QStringLiteral("CG36"), BuildCg36Request(due), [](const QString &file) { return ReadDeduction(file).ok; }));
    EXPECT_TRUE(lookUp()) << lookup.message.toStdString();

    DeclarationForm refund = form;
    // The copy differs from the filed form only in these two codes.
    refund.clgzssblxDm = QStringLiteral("2");
    refund.tdsfyylxDm = QStringLiteral("1");
    std::optional<CalculationResult> back;
    ASSERT_TRUE(Call(QStringLiteral("CG30"), BuildCg30Request(refund, DeclarationWindow::Refund), [&](const QString &file) {
        back = ReadCalculation(file);
        return back.has_value();
    }));
    // A price of 120,000.00 gave 12,000.00 of tax paid. The vehicle came back within a year, so no
    // tenth is kept, and the negative ybtse is money returned.
    EXPECT_EQ(back->sqtsje, QStringLiteral("12000.00"));   // the tax paid
    EXPECT_EQ(back->ybtse, QStringLiteral("-12000.00"));   // returned within the year: all of it
    // The refund is filed with the deadline the calculation returned.
    refund.nsqx = back->sbqxrq;
    // The lambda returns the FilingResult even when the call fails, so accepted can be checked
    // either way.
    auto fileRefund = [&] {
        FilingResult result;
        Call(QStringLiteral("CG06"), BuildCg06Request(refund, *back, {}, kHall.swjgdm, DeclarationWindow::Refund),
             [&](const QString &file) {
                 result = ReadFiling(file);
                 return result.accepted;
             });
        return result;
    };
    EXPECT_TRUE(fileRefund().accepted);
    // The refunded payment is not refunded again: the calculation refuses,
    // so the filing has none to repeat.
    EXPECT_FALSE(Call(QStringLiteral("CG30"), BuildCg30Request(refund, DeclarationWindow::Refund),
                      [&](const QString &file) { return ReadCalculation(file).has_value(); }));
    // The refusal names the day of the first refund, which is kToday.
    EXPECT_EQ(dialogs_->lastMessage(), QStringLiteral("该车已缴纳的车辆购置税已于%1申报退税，不能重复退税。").arg(kToday));
    EXPECT_FALSE(fileRefund().accepted);
}

// An exempt vehicle without a record is refused but offered the exemption button. A record with
// the wrong condition is refused; one with the vehicle's own condition "03" is accepted. After
// that the exempt lookup passes, the new-car window redirects to it, and the whole tax is exempt.
TEST_F(SandboxFlow, ExemptVehicleNeedsItsRecordAndOwesNothing)
{
    const QString vin = SeedVehicle("mszg = '03' AND clsbdm NOT IN (SELECT clsbdm FROM exemptions)");
    ASSERT_EQ(vin.size(), 17);
    const TVerifiedBuyer buyer = Verify(kPerson, QStringLiteral("张伟"));
    VehicleResult vehicle;
    EXPECT_FALSE(Call(QStringLiteral("CG14"), BuildCg14Request(buyer, vin, DeclarationWindow::Exempt), [&](const QString &file) {
        vehicle = ReadVehicleLookup(file, DeclarationWindow::Exempt);
        return vehicle.ok;
    }));
    EXPECT_TRUE(vehicle.showExemptionButton);
    EXPECT_EQ(vehicle.message, QString::fromUtf16(kNoExemptionRecordText));

    DeclarationForm form = Form(buyer, vehicle.vehicle, QStringLiteral("1800000.00"));
    ExemptionRecordResult record;
    // The vehicle was chosen with mszg '03', so "05" does not match it.
    form.clgzsmjstjDm = QStringLiteral("05");   // not this vehicle's condition
    EXPECT_FALSE(Call(QStringLiteral("CG03"), BuildCg03Request(buyer, vehicle.vehicle, form), [&](const QString &file) {
        record = ReadExemptionRecord(file);
        return record.recorded;
    }));
    EXPECT_EQ(record.message, QStringLiteral("减免备案失败。"));
    form.clgzsmjstjDm = QStringLiteral("03");
    EXPECT_TRUE(Call(QStringLiteral("CG03"), BuildCg03Request(buyer, vehicle.vehicle, form), [&](const QString &file) {
        record = ReadExemptionRecord(file);
        return record.recorded;
    }));
    EXPECT_TRUE(Call(QStringLiteral("CG14"), BuildCg14Request(buyer, vin, DeclarationWindow::Exempt), [&](const QString &file) {
        return ReadVehicleLookup(file, DeclarationWindow::Exempt).ok;
    }));
    // The new-car window sends it to the exempt window now.
    EXPECT_FALSE(Call(QStringLiteral("CG14"), BuildCg14Request(buyer, vin, DeclarationWindow::NewCar), [&](const QString &file) {
        vehicle = ReadVehicleLookup(file, DeclarationWindow::NewCar);
        return vehicle.ok;
    }));
    EXPECT_EQ(vehicle.message, QString::fromUtf16(kExemptionHintText));

    std::optional<CalculationResult> sums;
    EXPECT_TRUE(Call(QStringLiteral("CG30"), BuildCg30Request(form, DeclarationWindow::Exempt), [&](const QString &file) {
        sums = ReadCalculation(file);
        return sums.has_value();
    }));
    // 10 % of 1,800,000.00 is 180,000.00, all of it exempted, so 0.00 remains.
    EXPECT_EQ(sums->ynse, QStringLiteral("180000.00"));
    EXPECT_EQ(sums->msjse, QStringLiteral("180000.00"));
    EXPECT_EQ(sums->yjjhj, QStringLiteral("0.00"));

    // An "ING" record of the seed answers as such.
    const QString pending = SeedVehicle("clsbdm IN (SELECT clsbdm FROM exemptions WHERE status = 'ING')");
    form.clsbdh = pending;
    // The vehicle is passed straight from its VIN, without a lookup.
    EXPECT_FALSE(Call(QStringLiteral("CG03"), BuildCg03Request(buyer, TFetchedVehicle{pending}, form), [&](const QString &file) {
        record = ReadExemptionRecord(file);
        return record.recorded;
    }));
    EXPECT_EQ(record.message, QStringLiteral("正在减免备案中。"));
}

// Covers identity and registration first, then the dealer's own downloads, then refusals for an
// unknown service and a broken body.
TEST_F(SandboxFlow, RegistrationAndReferenceDownloads)
{
    // Identity: an unregistered person is offered the registration, which
    // then makes the person known.
    const QString newcomer = QString::fromUtf8(seed::kUnregisteredPerson.sfzjhm);
    IdentityResult identity;
    // An unregistered person's verification comes back as an offer to register, not as a refusal
    // or a verified buyer.
    EXPECT_FALSE(Call(QStringLiteral("CG28"), BuildCg28Request(newcomer, QStringLiteral("王五"), QStringLiteral("201"), newcomer),
                      [&](const QString &file) {
                          identity = ReadIdentityVerification(file, DeclarationWindow::NewCar);
                          return identity.outcome == IdentityResult::Outcome::Verified;
                      }));
    EXPECT_EQ(identity.outcome, IdentityResult::Outcome::OfferRegistration);
    std::optional<TNsrxx> registered;
    EXPECT_TRUE(Call(QStringLiteral("CG29"),
                     BuildCg29Request({QStringLiteral("201"), newcomer, QStringLiteral("王五"), QStringLiteral("156"),
                                       QStringLiteral("1949-12-31"), QStringLiteral("2")}),
                     [&](const QString &file) {
                         registered = ReadCg29Answer(file);
                         return registered.has_value();
                     }));
    EXPECT_EQ(registered->nsrsbh, newcomer);
    // The new registration's djxh has 20 characters, and verifying the person afterwards returns
    // the same one.
    EXPECT_EQ(registered->djxh.size(), 20);
    EXPECT_EQ(Verify(newcomer, QStringLiteral("王五")).djxh, registered->djxh);
    // An invalid ID number is refused by the server with a message.
    EXPECT_FALSE(Call(QStringLiteral("CG29"),
                      BuildCg29Request({QStringLiteral("201"), QStringLiteral("110105194912310021"), QStringLiteral("赵六"),
                                        QStringLiteral("156"), QStringLiteral("1949-12-31"), QStringLiteral("1")}),
                      [](const QString &) { return true; }, CallKind::Plain));
    EXPECT_TRUE(dialogs_->lastMessage().contains(QStringLiteral("无效")));

    // The dealer's own data, agents and halls.
    std::optional<DealerInfo> dealer;
    EXPECT_TRUE(Call(QStringLiteral("CGS.TY06"), BuildNsrsbhRequest(kDealer), [&](const QString &file) {
        dealer = ReadDealerInfo(file);
        return dealer.has_value();
    }, CallKind::Plain));
    EXPECT_EQ(dealer->DJXH, kDealerDjxh);
    EXPECT_EQ(dealer->QLCBZ, QStringLiteral("Y"));
    // A registration request with a wrong authorisation code is refused with the message below.
    EXPECT_FALSE(Call(QStringLiteral("CGS.TY06"), BuildDealerRegistrationRequest(kDealer, QStringLiteral("WRONG123")),
                      [](const QString &) { return true; }, CallKind::Plain));
    EXPECT_EQ(dialogs_->lastMessage(), QStringLiteral("授权码错误，请向主管税务机关核实。"));
    std::optional<QList<AgentItem>> agents;
    EXPECT_TRUE(Call(QStringLiteral("CG12"), BuildNsrsbhRequest(kDealer), [&](const QString &file) {
        agents = ReadAgents(file);
        return agents.has_value();
    }, CallKind::Plain));
    ASSERT_EQ(agents->size(), 2);
    // Two agents come back, and the first is the one with MRDL "Y".
    EXPECT_EQ(agents->at(0).MRDL, QStringLiteral("Y"));
    std::optional<QList<HallItem>> halls;
    EXPECT_TRUE(Call(QStringLiteral("CG01"), BuildCg01Request(kDealer), [&](const QString &file) {
        halls = ReadHalls(file);
        return halls.has_value();
    }, CallKind::Plain));
    EXPECT_EQ(halls->size(), 3);

    // Unknown codes and broken bodies are refused with a message.
    EXPECT_FALSE(Call(QStringLiteral("CG99"), BuildNsrsbhRequest(kDealer), [](const QString &) { return true; }));
    EXPECT_TRUE(dialogs_->lastMessage().contains(QStringLiteral("CG99")));
    // The body stops after two open tags, and the refusal mentions XML.
    EXPECT_FALSE(Call(QStringLiteral("CG30"), QStringLiteral("<taxML><nsrxxForm>"), [](const QString &) { return true; }));
    EXPECT_TRUE(dialogs_->lastMessage().contains(QStringLiteral("XML"))) << dialogs_->lastMessage().toStdString();
}

// Several workstations at once, straight on the wire: each dealer
// calculates and files the same vehicle; the server accepts exactly one
// filing and answers every request.
TEST_F(SandboxFlow, ConcurrentFilingsOfOneVehicleAreAcceptedOnce)
{
    const QString vin = SeedVehicle("cdsx = '1' AND xnyqclx = '' AND mszg = ''");
    // Dealers are taken in turn by i modulo their count, so with fewer than 16 dealers several
    // threads share one.
    const std::vector<std::string> dealers(std::begin(seed::kGuideDealers), std::end(seed::kGuideDealers));
    const QUrl url(sandbox_.url());
    std::atomic<int> accepted{0}, refused{0}, failed{0};
    // Posts one multipart request and returns the first answer file parsed as XML. A missing HTTP
    // answer, a status other than 200, a Code other than "0" or an empty Files list counts as
    // failed and returns nothing.
    auto post = [&](httplib::Client &http, const std::string &service, const std::string &params, const std::string &file) {
        httplib::MultipartFormDataItems items = {{vpt::task::wire::kFieldParams, params, "", ""},
                                                 {vpt::task::wire::kFieldFile, file, "request.xml", "application/xml"}};
        auto result = http.Post(std::string(vpt::task::wire::kServicePath) + service, items);
        auto answer = result && result->status == 200 ? vpt::xml::Parse(result->body) : std::nullopt;
        const vpt::xml::Node *files = answer ? answer->child("Files") : nullptr;
        if (!answer || answer->childText("Code") != "0" || !files || files->children.empty()) {
            ++failed;
            return std::optional<vpt::xml::Node>();
        }
        return vpt::xml::Parse(files->children.front().text);
    };
    std::vector<std::thread> workstations;
    for (int i = 0; i < 16; ++i) {
        workstations.emplace_back([&, i] {
            // Each workstation opens its own client and logs in for its own session.
            httplib::Client http(url.host().toStdString(), url.port());
            const std::string dealer = dealers[size_t(i) % dealers.size()];
            auto login = post(http, "login", "", "<taxML><nsrsbh>" + dealer + "</nsrsbh></taxML>");
            if (!login)
                return;
            // The login answer's sessionId goes into the params of every later request from this
            // thread.
            const std::string params = "sessionId=" + login->childText("sessionId");
            const std::string group = "<nsrxxForm><nsrsbh>" + kPerson.toStdString() + "</nsrsbh></nsrxxForm><clgzssbxxForm><clsbdh>"
                + vin.toStdString() + "</clsbdh><clgzdsxDm>1</clgzdsxDm></clgzssbxxForm>";
            const std::string invoice = "<fpcjGrid><fpcjGridlb><fpDm>011002500111</fpDm><jdcxstyfphm>00000001</jdcxstyfphm>"
                                        "<fpkjrq>2025-03-01</fpkjrq><jdcxstyfpjg>100000.00</jdcxstyfpjg>"
                                        "</fpcjGridlb></fpcjGrid>";
            // Five rounds of calculate-then-file per thread, 80 filings in all, of which only one
            // may be accepted.
            for (int round = 0; round < 5; ++round) {
                // A failed calculation skips the round; post has already counted it as failed.
                if (!post(http, "CG30", params, "<taxML>" + group + invoice + "<jsrq>2025-03-15</jsrq></taxML>"))
                    continue;
                auto filed = post(http, "CG06", params,
                                  "<taxML><clgzssbywbw><body><clgzssb>" + group
                                      + "<clgzssbhzxxForm><ynse>10000.00</ynse><yjjhj>10000.00</yjjhj></clgzssbhzxxForm>" + invoice
                                      + "</clgzssb></body></clgzssbywbw></taxML>");
                const vpt::xml::Node *feedback = filed ? filed->child("SBFK") : nullptr;
                // FKDM "0" means accepted, and any other feedback counts as refused. A filing
                // answer without SBFK counts as neither, so the totals below would fall short.
                if (feedback && feedback->childText("FKDM") == "0")
                    ++accepted;
                else if (feedback)
                    ++refused;
            }
        });
    }
    for (std::thread &workstation : workstations)
        workstation.join();
    EXPECT_EQ(failed.load(), 0);
    EXPECT_EQ(accepted.load(), 1);
    // Every filing except the accepted one must have been answered with a refusal.
    EXPECT_EQ(refused.load(), 16 * 5 - 1);
    // The database holds exactly one declaration of the vehicle with a tax record joined to it.
    EXPECT_EQ(Query(QStringLiteral("SELECT count(*) FROM declarations d JOIN tax_due t ON t.declaration_id = d.id "
                                   "WHERE d.clsbdm = '%1'").arg(vin)),
              QStringLiteral("1"));
}

// Requests the server cannot take still get an answer the component shows.
TEST_F(SandboxFlow, OversizedAndUnreadableRequestsAreRefusedWithAMessage)
{
    const QUrl url(sandbox_.url());
    httplib::Client http(url.host().toStdString(), url.port());
    // Gives the status, then the answer's Code and Message, or the raw body when the answer is not
    // XML.
    auto refusal = [](const httplib::Result &result) {
        if (!result)
            return std::string("no answer");
        auto answer = vpt::xml::Parse(result->body);
        return std::to_string(result->status) + " " + (answer ? answer->childText("Code") + " " + answer->childText("Message") : result->body);
    };
    // A 17 MiB file is sent to test the size refusal.
    httplib::MultipartFormDataItems huge = {
        {vpt::task::wire::kFieldFile, "<taxML>" + std::string(17 * 1024 * 1024, 'x') + "</taxML>", "request.xml", "application/xml"}};
    EXPECT_EQ(refusal(http.Post("/taxml/CG14", huge)), "200 BADREQUEST 请求数据过大，税务服务器拒绝接收。");
    // A plain XML body instead of multipart form data is refused as malformed.
    EXPECT_EQ(refusal(http.Post("/taxml/CG14", "<taxML>", "application/xml")), "200 BADREQUEST 请求格式错误。");
    // A document is read only after the session is known; the login needs none.
    httplib::MultipartFormDataItems truncated = {{vpt::task::wire::kFieldFile, "<taxML><nsrsbh>91110", "request.xml", "application/xml"}};
    // "200 SESSION " is 12 characters, so only the code part is compared, not the message.
    EXPECT_EQ(refusal(http.Post("/taxml/CG14", truncated)).substr(0, 12), "200 SESSION ");
    // "200 BADREQUEST " is 15 characters. Login reads the document itself, so the truncated body
    // is refused as malformed.
    EXPECT_EQ(refusal(http.Post("/taxml/login", truncated)).substr(0, 15), "200 BADREQUEST ");
    // The server is still there for the next client.
    EXPECT_TRUE(Call(QStringLiteral("CG01"), BuildCg01Request(kDealer), [](const QString &file) { return ReadHalls(file).has_value(); },
                     CallKind::Plain));
}

} // namespace

// The law of 2026 through the real chain, on a trainer's day.
class SandboxIn2026 : public SandboxFlow {
protected:
    // Only --today is passed, so none of the base fixture's options apply to this sandbox.
    QStringList sandboxOptions() const override { return {QStringLiteral("--today"), today_}; }
    // The sandbox restarted on the same data at another day.
    void MoveTo(const QString &day)
    {
        today_ = day;
        sandbox_.stop();
        // Restarting on data_.path() keeps every filing made so far.
        ASSERT_TRUE(sandbox_.start(QStringLiteral(TAXSANDBOX_PATH), data_.path(), sandboxOptions()));
        // The component's configuration is rewritten with the restarted sandbox's url, so later
        // calls reach it.
        ASSERT_TRUE(harness::WriteComponentConfig(appDir(), sandbox_.url()));
    }
    // Picks a seed vehicle by the condition, verifies the buyer, looks the vehicle up in the
    // new-car window and fills a form at price.
    DeclarationForm Form2026(const QString &where, const QString &invoiceDate, const QString &price)
    {
        const QString vin = SeedVehicle(where.toLatin1().constData());
        const TVerifiedBuyer buyer = Verify(kPerson, QStringLiteral("张伟"));
        VehicleResult vehicle;
        EXPECT_TRUE(Call(QStringLiteral("CG14"), BuildCg14Request(buyer, vin, DeclarationWindow::NewCar), [&](const QString &file) {
            vehicle = ReadVehicleLookup(file, DeclarationWindow::NewCar);
            return vehicle.ok;
        }));
        DeclarationForm form = Form(buyer, vehicle.vehicle, price);
        // The purchase date and the invoice date both take invoiceDate.
        form.gzrq = form.fpkjrq = invoiceDate;
        // The acceptance date defaults to the sandbox's day, so tests that back-date it set jsrq
        // afterwards.
        form.jsrq = today_;
        return form;
    }

    // The default sandbox day, the deadline that the holiday case below lands on.
    QString today_ = QStringLiteral("2026-05-06");
};

TEST_F(SandboxIn2026, DeadlinesInvoicesImportsAndTheLateFee)
{
    const char *fuel = "cdsx = '1' AND xnyqclx = '' AND mszg = '' AND cllx = 'K33'";
    // The 60th day after 2026-03-03 is in the Labour Day holiday: the last
    // day is 05-06, so a filing today owes nothing more.
    const auto holiday = Calculate(Form2026(QLatin1String(fuel), QStringLiteral("2026-03-03"), QStringLiteral("100000.00")));
    ASSERT_TRUE(holiday.has_value());
    // 2026-03-03 plus 60 days is 2026-05-02, inside the holiday, and the next working day is
    // 05-06.
    EXPECT_EQ(holiday->sbqxrq, QStringLiteral("2026-05-06"));
    EXPECT_EQ(holiday->znj, QStringLiteral("0.00"));

    // A back-dated acceptance date does not stop the late fee: 61 days
    // after the deadline of 03-06 on 20,000.00.
    DeclarationForm late = Form2026(QLatin1String(fuel), QStringLiteral("2026-01-05"), QStringLiteral("200000.00"));
    // The invoice of 2026-01-05 gives the deadline 2026-03-06. The late fee still runs to the
    // sandbox's day 05-06, 25 + 30 + 6 = 61 days later, so 2,000,000 fen × 5 × 61 / 10,000 =
    // 61,000 fen, which is 610.00.
    late.jsrq = QStringLiteral("2026-01-20");
    const auto backDated = Calculate(late);
    ASSERT_TRUE(backDated.has_value());
    EXPECT_EQ(backDated->znj, QStringLiteral("610.00"));

    // An invoice that has neither shape is refused with the rule.
    DeclarationForm bad = late;
    // "ABC" and "1" break the 12-digit code and 8-digit number rule that the message states.
    bad.fpDm = QStringLiteral("ABC"), bad.jdcxstyfphm = QStringLiteral("1");
    EXPECT_FALSE(Calculate(bad).has_value());
    EXPECT_TRUE(dialogs_->lastMessage().contains(QStringLiteral("发票代码为12位数字、发票号码为8位数字")))
        << dialogs_->lastMessage().toStdString();

    // An import: the obligation date is the purchase date, not the invoice
    // date the window fills with today.
    DeclarationForm import = Form2026(QStringLiteral("cdsx = '2' AND xnyqclx = '' AND mszg = ''"), QStringLiteral("2026-03-03"),
                                      QStringLiteral("0.00"));
    import.clgzdsxDm = QStringLiteral("2"), import.fpkjrq = today_;
    import.gswsjg = QStringLiteral("300000.00"), import.gsje = QStringLiteral("45000.00"), import.xfsse = QStringLiteral("38333.33");
    // The taxable price is 300,000.00 + 45,000.00 + 38,333.33 = 383,333.33, and 10 % of it rounds
    // to 38,333.33. The purchase date 2026-03-03 gives the same 05-06 deadline as the first case.
    const auto imported = Calculate(import);
    ASSERT_TRUE(imported.has_value()) << dialogs_->lastMessage().toStdString();
    EXPECT_EQ(imported->sbqxrq, QStringLiteral("2026-05-06"));
    EXPECT_EQ(imported->ynse, QStringLiteral("38333.33"));
}

// A filing in time still owes the late fee counted up to the day the tax is paid.
TEST_F(SandboxIn2026, LateFeeRunsUntilThePayment)
{
    today_ = QStringLiteral("2026-01-20");
    // The sandbox restarts at 2026-01-20, so the filing falls before the deadline of 2026-03-06.
    MoveTo(today_);
    const QString vin = SeedVehicle("cdsx = '1' AND xnyqclx = '' AND mszg = '' AND cllx = 'K31'");
    DeclarationForm form = Form2026(QStringLiteral("clsbdm = '%1'").arg(vin), QStringLiteral("2026-01-05"), QStringLiteral("200000.00"));
    const auto sums = Calculate(form);
    ASSERT_TRUE(sums.has_value());
    ASSERT_TRUE(File(form, *sums).accepted);

    // Paid 135 days after the deadline of 2026-03-06: 1,350.00 of late fee.
    MoveTo(QStringLiteral("2026-07-19"));
    const TWjsxx due = TaxRecords(TaxState::Unpaid, vin).value(0);
    // The unpaid record's amount is 20,000.00 of tax plus the late fee as of the sandbox's new
    // day.
    EXPECT_EQ(due.kkse, QStringLiteral("21350.00"));
    ASSERT_TRUE(Call(QStringLiteral("CG36"), BuildCg36Request(due), [](const QString &file) { return ReadDeduction(file).ok; }));
    // The deduction pays that same amount, late fee included.
    EXPECT_EQ(TaxRecords(TaxState::Paid, vin).value(0).kkse, QStringLiteral("21350.00"));
}
