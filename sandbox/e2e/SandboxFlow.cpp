/*
 * SandboxFlow is a test fixture that starts the sandbox server and then drives the dealer's server
 * steps against it. Each wrapper builds one request and passes Call a reader lambda. The lambda
 * parses the response file into a local and returns whether that response counts as success.
 * FileNewCar chains Verify, the vehicle lookup, Form, Calculate and File. SetUp must run first,
 * because every call needs the started sandbox and the component configuration that points at it.
 * Query and Change reach the server's database directly, beside the requests.
 */
#include "SandboxFlow.h"

#include "refdata/messages/RegistrationMessages.h"

#include <QImage>
#include <QUrl>

#include <httplib.h>

#include <ZXing/ReadBarcode.h>

using namespace vpt;
using namespace vpt::e2e;

void SandboxFlow::SetUp()
{
    // The base fixture is set up before the sandbox, so the sandbox starts on a prepared exchange.
    ExchangeFixture::SetUp();
    VO3Dezo::ReplaceInstance(QStringLiteral(DODERI_PATH));
    // ASSERT_TRUE ends SetUp on failure, so no config is written and no test body runs without a
    // server.
    ASSERT_TRUE(sandbox_.start(QStringLiteral(TAXSANDBOX_PATH), data_.path(), sandboxOptions())) << "taxsandbox did not start";
    // The component is configured with the sandbox's actual URL, which is known only once it has
    // started.
    ASSERT_TRUE(harness::WriteComponentConfig(appDir(), sandbox_.url()));
}

// Every step is sent for the same dealer, hall and March 2025 period; only the code, request text,
// reader and kind vary.
bool SandboxFlow::Call(const QString &code, const QString &request, const ResponseReader &reader, CallKind kind)
{
    ServiceStep step;
    step.serviceCode = code;
    step.kind = kind;
    step.waitText = QStringLiteral("请稍候");
    step.subject = kDealer;
    step.periodStart = QStringLiteral("20250301");
    step.periodEnd = QStringLiteral("20250331");
    step.requestText = request;
    step.nsrsbh = kDealer;
    step.djxh = kDealerDjxh;
    step.hall = kHall;
    // Only CG06 carries a handler name; every other code sends an empty one.
    step.handlerName = code == QLatin1String("CG06") ? QStringLiteral("张伟") : QString();
    // Clearing the dialogs means that a later DialogTrace shows only what this step raised.
    dialogs_->clear();
    return RunServiceStep(step, reader);
}

QString SandboxFlow::Query(const QString &sql)
{
    // Query passes true to runBeside and keeps the pair's first member; Change passes false and
    // keeps the second.
    return sandbox_.runBeside(sql, true).first;
}

bool SandboxFlow::Change(const QString &sql)
{
    return sandbox_.runBeside(sql, false).second;
}

QString SandboxFlow::SeedVehicle(const char *where)
{
    // Excluding vehicles already in declarations, and ordering by clsbdm, makes the pick
    // repeatable; `where` is pasted into the SQL unquoted.
    return Query(QStringLiteral("SELECT clsbdm FROM vehicles WHERE %1 AND clsbdm NOT IN (SELECT clsbdm FROM declarations) "
                                "ORDER BY clsbdm LIMIT 1")
                     .arg(QLatin1String(where)));
}

TVerifiedBuyer SandboxFlow::Verify(const QString &id, const QString &name)
{
    IdentityResult result;
    // The reader succeeds only on a Verified outcome, so a failed verification prints its message
    // through the expectation.
    EXPECT_TRUE(Call(QStringLiteral("CG28"), BuildCg28Request(id, name, QStringLiteral("201"), id), [&](const QString &file) {
        result = ReadIdentityVerification(file, DeclarationWindow::NewCar);
        return result.outcome == IdentityResult::Outcome::Verified;
    })) << result.message.toStdString();
    return result.buyer;
}

DeclarationForm SandboxFlow::Form(const TVerifiedBuyer &b, const TFetchedVehicle &v, const QString &price)
{
    DeclarationForm f;
    // Form is a pure copy with fixed dates and rates, so it needs no server.
    f.djxh = b.djxh, f.nsrsbh = b.nsrsbh, f.nsrmc = b.nsrmc, f.nsrsfzjzlDm = b.sfzjlx_dm, f.zjhm = b.sfzjhm;
    f.lxdh = b.lxdh, f.yzbm = b.yzbm, f.dz = b.lxdz, f.hyDm = b.gjhy, f.hymx = b.hydm, f.djzclxDm = b.djzclx;
    f.clsbdh = v.clsbdh, f.fdjhm = v.fdjhm, f.jdczccchgz = v.jdczccchgz, f.clxlh = v.clxlh, f.clscqymc = v.clscqymc;
    f.cllbDm1 = v.cllbDm1, f.cllxDm = v.cllxDm, f.clcp = v.clcp, f.clxh = v.clxh, f.cldw = v.cldw, f.zws = v.zws;
    f.pql = v.pql, f.clgzsrlnyzlDm = v.clgzsrlnyzlDm, f.zypz = v.zypz, f.zdjsjg = v.zdjsjg, f.cdsx = v.cdsx;
    f.clgzdsxDm = QStringLiteral("1"), f.clgzsjsfsDm = QStringLiteral("1"), f.clgzssblxDm = QStringLiteral("1");
    // One invoice per vehicle: the number from the serial at the end of the VIN.
    f.gzrq = QStringLiteral("2025-03-01"), f.fpDm = QStringLiteral("011002500111"), f.jdcxstyfphm = QStringLiteral("00") + v.clsbdh.right(6);
    f.fpkjrq = QStringLiteral("2025-03-01"), f.jdcxstyfpjg = price, f.invoiceTotal = price;
    f.sl1 = QStringLiteral("10%"), f.jsrq = QStringLiteral("2025-03-15"), f.cdsxmc = QStringLiteral("国产");
    return f;
}

std::optional<CalculationResult> SandboxFlow::Calculate(const DeclarationForm &form)
{
    std::optional<CalculationResult> result;
    // Call's result is ignored here; the returned optional stays empty unless the reader ever
    // parsed a calculation.
    Call(QStringLiteral("CG30"), BuildCg30Request(form, DeclarationWindow::NewCar), [&](const QString &file) {
        result = ReadCalculation(file);
        return result.has_value();
    });
    return result;
}

FilingResult SandboxFlow::File(DeclarationForm form, const CalculationResult &sums)
{
    // The form is taken by value, so setting the deadline from the calculation leaves the caller's
    // form unchanged.
    form.nsqx = sums.sbqxrq;
    FilingResult result;
    Call(QStringLiteral("CG06"),
         BuildCg06Request(form, sums, {QStringLiteral("张伟"), QStringLiteral("张伟"), QStringLiteral("北京"), QStringLiteral("138")},
                          kHall.swjgdm, DeclarationWindow::NewCar),
         [&](const QString &file) {
             result = ReadFiling(file);
             return result.accepted;
         });
    return result;
}

QList<TWjsxx> SandboxFlow::TaxRecords(TaxState state, const QString &vin)
{
    QList<TWjsxx> rows;
    // Paid state uses CG18 and every other state uses CG32; an unreadable answer becomes an empty
    // list, which the reader rejects.
    Call(state == TaxState::Paid ? QStringLiteral("CG18") : QStringLiteral("CG32"), BuildTaxRecordsRequest(state, {}, vin, {}, {}),
         [&](const QString &file) {
             rows = ReadTaxRecords(file, state, kDealer).value_or(QList<TWjsxx>());
             return !rows.isEmpty();
         });
    return rows;
}

CertificateAnswer SandboxFlow::QueryCertificate(const QString &vin)
{
    CertificateAnswer answer;
    EXPECT_TRUE(Call(QStringLiteral("CG33"), BuildCg33Request(vin), [&](const QString &file) {
        answer = ReadCertificate(file);
        // The reader accepts any parsed answer, so the expectation fails only when Call itself
        // fails.
        return true;
    }));
    return answer;
}

std::pair<DeclarationForm, CalculationResult> SandboxFlow::FileNewCar(const QString &vin, const QString &price)
{
    const TVerifiedBuyer buyer = Verify(kPerson, QStringLiteral("张伟"));
    VehicleResult vehicle;
    EXPECT_TRUE(Call(QStringLiteral("CG14"), BuildCg14Request(buyer, vin, DeclarationWindow::NewCar), [&](const QString &file) {
        vehicle = ReadVehicleLookup(file, DeclarationWindow::NewCar);
        return vehicle.ok;
    })) << vehicle.message.toStdString() << DialogTrace(*dialogs_).toStdString();
    const DeclarationForm form = Form(buyer, vehicle.vehicle, price);
    const auto sums = Calculate(form);
    EXPECT_TRUE(sums.has_value()) << DialogTrace(*dialogs_).toStdString();
    // value_or lets the flow continue after a failed expectation, so later failures are still
    // reported instead of an empty optional being dereferenced.
    const FilingResult filed = File(form, sums.value_or(CalculationResult{}));
    EXPECT_TRUE(filed.accepted) << filed.message.toStdString();
    return {form, sums.value_or(CalculationResult{})};
}

PaymentRequest SandboxFlow::RequestPayment(const TWjsxx &due)
{
    PaymentRequest payment;
    EXPECT_TRUE(Call(QStringLiteral("CG31"), BuildCg31Request(due, QStringLiteral("01"), QStringLiteral("02")),
                     [&](const QString &file) {
                         payment = ReadPaymentRequest(file);
                         return payment.ok;
                     }))
        << DialogTrace(*dialogs_).toStdString();
    return payment;
}

QString SandboxFlow::Decode(const QByteArray &base64)
{
    // Bytes that are not an image give a null QImage, and the function returns a placeholder text
    // instead.
    const QImage gray = QImage::fromData(QByteArray::fromBase64(base64)).convertToFormat(QImage::Format_Grayscale8);
    if (gray.isNull())
        return QStringLiteral("<not an image>");
    // Passing bytesPerLine as the stride keeps any row padding from skewing the view.
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(), ZXing::ImageFormat::Lum,
                                int(gray.bytesPerLine()));
    // Only QR codes are searched for; any other symbol gives the no-code text.
    const ZXing::Result result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    return result.isValid() ? QString::fromStdWString(result.text()) : QStringLiteral("<no code read>");
}

bool SandboxFlow::PayByScan(const QString &url)
{
    const QUrl address(url);
    httplib::Client phone(address.host().toStdString(), address.port());
    const auto answer = phone.Post(address.path().toStdString());
    // A failed connection gives a null answer, so both it and a status other than 200 return
    // false.
    return answer && answer->status == 200;
}
