// The sandbox's pages in a real browser, as a class would meet them: the
// client files and asks for a QR payment, a phone opens the code's address
// and pays, the client's next download shows the tax paid; the trainer's
// console follows it all, moves the sandbox's day and shows the late fee
// grow. The browser part is browser_check.py (Selenium, headless Chromium);
// this test does the client's part and hands it what to check.
#include "SandboxFlow.h"

#include "refdata/messages/RegistrationMessages.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace vpt;
using namespace vpt::e2e;

namespace {

constexpr char kToken[] = "browser-trainer-1";
constexpr char kHostileName[] = "<script>alert(1)</script>";

class Browser : public SandboxFlow {
protected:
    QStringList sandboxOptions() const override
    {
        return SandboxFlow::sandboxOptions() + QStringList{QStringLiteral("--trainer-token"), QString::fromLatin1(kToken)};
    }

    // Runs the browser part; its complaint when it failed.
    QString CheckInBrowser(const QJsonObject &checks)
    {
        QJsonObject run = checks;
        run[QStringLiteral("base")] = sandbox_.url();
        run[QStringLiteral("token")] = QString::fromLatin1(kToken);
        run[QStringLiteral("chromium")] = QStringLiteral(CHROMIUM_PATH);
        run[QStringLiteral("chromedriver")] = QStringLiteral(CHROMEDRIVER_PATH);
        run[QStringLiteral("shots")] = QStringLiteral(SCREENSHOT_DIR);
        QProcess check;
        check.setProcessChannelMode(QProcess::MergedChannels);
        check.start(QStringLiteral(PYTHON_PATH),
                    {QStringLiteral(BROWSER_CHECK_PATH), QString::fromUtf8(QJsonDocument(run).toJson(QJsonDocument::Compact))});
        if (!check.waitForFinished(10 * 60 * 1000))
            return QStringLiteral("the browser check did not end");
        const QString output = QString::fromUtf8(check.readAll());
        return check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0 ? QString() : output;
    }
};

TEST_F(Browser, PaidFromThePhonesBrowserWhileTheConsoleFollowsTheClass)
{
    // A taxpayer whose name is markup.
    PersonRegistration hostile{QStringLiteral("201"), QString::fromUtf8(seed::kUnregisteredPerson.sfzjhm),
                               QString::fromUtf8(kHostileName), QStringLiteral("156"), QStringLiteral("1949-12-31"),
                               QStringLiteral("1")};
    ASSERT_TRUE(Call(QStringLiteral("CG29"), BuildCg29Request(hostile), [](const QString &file) {
        return ReadCg29Answer(file).has_value();
    }, CallKind::Plain));
    ASSERT_EQ(Query(QStringLiteral("SELECT xm FROM persons WHERE sfzjhm = '%1'").arg(hostile.sfzjhm)), QString::fromUtf8(kHostileName));

    // One car asked to be paid by QR code, one left unpaid; both filed on
    // the sandbox's day, inside the deadline (2025-04-30).
    const QString paidVin = SeedVehicle("cdsx = '1' AND xnyqclx = '' AND mszg = ''");
    FileNewCar(paidVin, QStringLiteral("150000.00"));
    const PaymentRequest payment = RequestPayment(TaxRecords(TaxState::Unpaid, paidVin).value(0));
    ASSERT_TRUE(payment.ok);
    const QString page = Decode(payment.qrcodeinfo.toLatin1());
    ASSERT_TRUE(page.startsWith(sandbox_.url() + QStringLiteral("/pay/"))) << page.toStdString();
    const QString lateVin = SeedVehicle("cdsx = '1' AND xnyqclx = '' AND mszg = ''");
    FileNewCar(lateVin, QStringLiteral("100000.00"));

    const QString complaint = CheckInBrowser(QJsonObject{
        {QStringLiteral("paid"), QJsonObject{{QStringLiteral("vin"), paidVin},
                                             {QStringLiteral("ticket"), payment.dzsphm},
                                             {QStringLiteral("page"), page},
                                             {QStringLiteral("name"), QString::fromUtf8(seed::kRegisteredPerson.xm)},
                                             {QStringLiteral("amount"), QStringLiteral("15000.00")}}},
        // Ten days past the deadline: 0.05 % of 10,000.00 a day.
        {QStringLiteral("late"), QJsonObject{{QStringLiteral("vin"), lateVin},
                                             {QStringLiteral("day"), QStringLiteral("2025-05-10")},
                                             {QStringLiteral("feeBefore"), QStringLiteral("0.00")},
                                             {QStringLiteral("totalBefore"), QStringLiteral("10000.00")},
                                             {QStringLiteral("feeAfter"), QStringLiteral("50.00")},
                                             {QStringLiteral("totalAfter"), QStringLiteral("10050.00")}}},
        {QStringLiteral("hostile"), QJsonObject{{QStringLiteral("id"), hostile.sfzjhm},
                                                {QStringLiteral("name"), QString::fromUtf8(kHostileName)}}},
    });
    ASSERT_TRUE(complaint.isEmpty()) << complaint.toStdString();

    // The client's next downloads: the QR payment is paid tax, and the
    // unpaid car owes the late fee of the day the trainer set.
    const QList<TWjsxx> paid = TaxRecords(TaxState::Paid, paidVin);
    ASSERT_EQ(paid.size(), 1);
    EXPECT_EQ(paid[0].dzsphm, payment.dzsphm);
    EXPECT_EQ(paid[0].kkse, QStringLiteral("15000.00"));
    EXPECT_TRUE(TaxRecords(TaxState::Unpaid, paidVin).isEmpty());
    EXPECT_EQ(TaxRecords(TaxState::Unpaid, lateVin).value(0).kkse, QStringLiteral("10050.00"));
}

} // namespace
