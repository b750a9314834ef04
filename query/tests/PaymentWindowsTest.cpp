// The payment windows against a sandbox the test starts, through the real
// task component: the dealer's filings are made through the messages, then
// the windows are driven as a user drives them (the download dialog, the
// buttons, the payment-code viewer, the voucher window) while the test plays
// the payer who scans the code.
#include "app/session/SessionContext.h"
#include "app/tests/AppTestSupport.h"
#include "print/forms/Tfrm_JkpzReport.h"
#include "print/services/PdfPrintService.h"
#include "print/tests/PdfText.h"
#include "query/payment/Tfrm_CgsKkgl.h"
#include "query/payment/Tfrm_CgsKkqkcx.h"
#include "query/payment/TaxRecordStore.h"
#include "sandbox/e2e/SandboxFlow.h"
#include "store/db/Database.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

using namespace vpt;
using namespace vpt::e2e;

namespace {

const char kFuelSaloon[] = "cdsx = '1' AND xnyqclx = '' AND mszg = '' AND cllx = 'K33'";

class PaymentWindows : public SandboxFlow {
protected:
    void SetUp() override
    {
        SandboxFlow::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(out_.isValid());
        SetConnectionString(QStringLiteral("DRIVER=QSQLITE;DATABASE=") + dir_.filePath(QStringLiteral("Data/test.db")));
        printer_ = &PdfPrintService::install(out_.path());
        // The voucher prints on the template the program ships.
        ASSERT_TRUE(QFile::copy(QStringLiteral(VPT_VOUCHER_TEMPLATE),
                                appDir() + QStringLiteral("Config/") + Tfrm_JkpzReport::templateName()));
        LogInAs(QStringLiteral("2"), kDealer, QString());
    }

    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(test::VisibleTopLevels(), QStringList());
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        setPrintService(nullptr);
        CloseDatabases();
        SetConnectionString(QString());
        session() = SessionContext();
        SandboxFlow::TearDown();
    }

    // The account of the next calls (the bridge logs in for it on its own).
    void LogInAs(const QString &nsrsf, const QString &nsrsbh, const QString &sfzjlx)
    {
        SessionContext &s = session();
        s = SessionContext();
        s.NSRSF = nsrsf;
        s.NSRSBH = nsrsbh;
        s.DJXH = nsrsf == QLatin1String("2") ? kDealerDjxh : QString();
        s.SFZJLX = sfzjlx;
        s.PeriodStart = QStringLiteral("20250301");
        s.PeriodEnd = QStringLiteral("20250331");
        s.sjrydm = kHall.sjrydm;
        s.swjgdm = kHall.swjgdm;
    }
    // The dealer files a new car for 张伟, whoever is logged in.
    QString FileForPerson(const QString &price)
    {
        const QString vin = SeedVehicle(kFuelSaloon);
        EXPECT_EQ(vin.size(), 17);
        FileNewCar(vin, price);
        dialogs_->clear();
        return vin;
    }

    template <class W>
    W *Open()
    {
        auto *window = new W;   // closing frees it
        window->setFullProcessFlag(QStringLiteral("N"));
        window->show();
        return window;
    }
    static QTreeWidget *List(QWidget *window) { return window->findChild<QTreeWidget *>(QStringLiteral("listv3")); }
    static void Click(QWidget *window, const char *button)
    {
        QWidget *target = window->findChild<QWidget *>(QString::fromLatin1(button));
        ASSERT_NE(target, nullptr) << button;
        QTest::mouseClick(target, Qt::LeftButton);
    }
    static void Select(QWidget *window, int row)
    {
        QTreeWidget *list = List(window);
        ASSERT_LT(row, list->topLevelItemCount());
        list->setCurrentItem(list->topLevelItem(row));
    }

    // 下载 through the payment-date dialog with its days as offered; the
    // buyer number is typed when given, else left as the dialog offers it.
    void Download(QWidget *window, const QString &buyer = QString())
    {
        dialogs_->clear();
        offeredNumber_.clear();
        test::WhenModalShown([this, buyer](QWidget *modal) {
            auto *number = modal->findChild<QLineEdit *>(QStringLiteral("edt_Nsrsbh"));
            offeredNumber_ = number->text();
            if (!buyer.isNull()) {
                number->clear();
                QTest::keyClicks(number, buyer);
            }
            QTest::mouseClick(modal->findChild<QWidget *>(QStringLiteral("btn_Confirm")), Qt::LeftButton);
        });
        Click(window, "btn_Down");
    }

    // 缴    款 on `row` when the payment-code viewer is expected: `scan` tells
    // whether the payer scans the code and pays before the viewer is closed.
    // Returns the ticket the row was given.
    QString PayByQrCode(Tfrm_CgsKkgl *window, int row, bool scan)
    {
        Select(window, row);
        dialogs_->clear();
        codeUrl_.clear();
        test::WhenModalShown([this, scan](QWidget *modal) {
            viewerHint_ = modal->findChild<QLabel *>(QStringLiteral("lbl1"))->text();
            // What the payer's phone reads off the screen.
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            modal->findChild<QLabel *>(QStringLiteral("img1"))->pixmap().save(&buffer, "PNG");
            codeUrl_ = Decode(png.toBase64());
            if (scan)
                EXPECT_TRUE(PayByScan(codeUrl_)) << codeUrl_.toStdString();
            QTest::mouseClick(modal->findChild<QWidget *>(QStringLiteral("img_Close")), Qt::LeftButton);
        });
        Click(window, "btn_Jk");
        EXPECT_TRUE(codeUrl_.startsWith(sandbox_.url() + QStringLiteral("/pay/"))) << codeUrl_.toStdString();
        return window->Records().value(row).sphm;
    }

    // The account's stored unpaid rows by vehicle: the ticket on each.
    QMap<QString, QString> StoredTickets()
    {
        QMap<QString, QString> tickets;
        for (const TWjsxx &row : LoadTaxRecords(TaxState::Unpaid, {session().NSRSBH, {}}).value_or(QList<TWjsxx>()))
            tickets.insert(row.clsbdm, row.sphm);
        return tickets;
    }
    void Exec(const QString &statement)
    {
        SqlQuery query;
        ASSERT_TRUE(RunSql(statement, query, false)) << query.lastError().toStdString();
    }

    QTemporaryDir out_;
    PdfPrintService *printer_ = nullptr;
    QString offeredNumber_;   // the buyer number the download dialog offered
    QString viewerHint_;      // the hint under the last payment code
    QString codeUrl_;         // what the last payment code held
};

TEST_F(PaymentWindows, DueTaxPaidByQrCodeShowsAsPaidAndItsVoucherPrints)
{
    const QString vin = FileForPerson(QStringLiteral("150000.00"));

    QPointer<Tfrm_CgsKkgl> due = Open<Tfrm_CgsKkgl>();
    EXPECT_EQ(List(due)->topLevelItemCount(), 0);
    Download(due);
    EXPECT_EQ(offeredNumber_, QString());   // a dealer names the buyer himself
    EXPECT_EQ(dialogs_->messages(), QStringList());
    ASSERT_EQ(List(due)->topLevelItemCount(), 1);
    const QTreeWidgetItem *row = List(due)->topLevelItem(0);
    EXPECT_EQ(row->text(1), QStringLiteral("张伟"));
    EXPECT_EQ(row->text(2), kPerson);
    EXPECT_EQ(row->text(3), vin);
    EXPECT_EQ(row->text(6), QStringLiteral("15000.00"));   // filed and paid within the term: the tax alone

    const QString ticket = PayByQrCode(due, 0, true);
    EXPECT_TRUE(viewerHint_.contains(QStringLiteral("15000.00"))) << viewerHint_.toStdString();
    EXPECT_EQ(StoredTickets().value(vin), ticket);
    const QString request = ReadFileText(RequestFilePath(kPerson, QStringLiteral("20250301"), QStringLiteral("20250331")));
    EXPECT_TRUE(request.contains(QStringLiteral("<nsrlx>01</nsrlx>"))) << request.toStdString();
    EXPECT_TRUE(request.contains(QStringLiteral("<jkfs>02</jkfs>"))) << request.toStdString();

    // Scanned: nothing is due any more.
    Download(due);
    EXPECT_EQ(dialogs_->messages(), QStringList{QStringLiteral("当前纳税人没有未缴款信息。")});
    EXPECT_EQ(List(due)->topLevelItemCount(), 0);
    due->close();

    QPointer<Tfrm_CgsKkqkcx> paid = Open<Tfrm_CgsKkqkcx>();
    EXPECT_EQ(List(paid)->topLevelItemCount(), 0);
    Download(paid);
    ASSERT_EQ(List(paid)->topLevelItemCount(), 1);
    EXPECT_EQ(List(paid)->topLevelItem(0)->text(3), vin);
    EXPECT_EQ(List(paid)->topLevelItem(0)->text(6), QStringLiteral("15000.00"));
    EXPECT_EQ(paid->Records().value(0).dzsphm, ticket);

    Select(paid, 0);
    test::WhenModalShown([](QWidget *voucher) {
        QTest::mouseClick(voucher->findChild<QWidget *>(QStringLiteral("btn3")), Qt::LeftButton);
        QTest::mouseClick(voucher->findChild<QWidget *>(QStringLiteral("btn1")), Qt::LeftButton);
        voucher->close();
    });
    Click(paid, "btn_Print");
    EXPECT_EQ(dialogs_->messages(), QStringList());
    ASSERT_EQ(printer_->printed().size(), 1);
    EXPECT_EQ(printer_->previewed().size(), 1);
    const PdfContent pdf = readPdf(printer_->printed().first());
    for (const QString &text : {ticket, QStringLiteral("张伟"), vin, QStringLiteral("￥15000")})
        EXPECT_EQ(pdf.findExact(text).size(), 1) << text.toStdString() << " in: " << pdf.allText().toStdString();
    // The amount in words may wrap inside its box.
    EXPECT_TRUE(pdf.allText().remove(QLatin1Char(' ')).contains(QStringLiteral("（大写）壹万伍仟元整"))) << pdf.allText().toStdString();
    paid->close();
}

struct PayWayCase {
    const char *label;
    const char *sfzjlx;
    bool deducted;
};
void PrintTo(const PayWayCase &c, std::ostream *os) { *os << c.label; }

class PayWay : public PaymentWindows, public testing::WithParamInterface<PayWayCase> {};

// A natural person identified by the taxpayer number is deducted at once;
// with any other document the person gets a payment code.
TEST_P(PayWay, FollowsTheDocumentOfANaturalPerson)
{
    const PayWayCase &c = GetParam();
    const QString vin = FileForPerson(QStringLiteral("100000.00"));
    LogInAs(QStringLiteral("1"), kPerson, QString::fromLatin1(c.sfzjlx));
    QPointer<Tfrm_CgsKkgl> due = Open<Tfrm_CgsKkgl>();
    Download(due);
    EXPECT_EQ(offeredNumber_, kPerson);   // a natural person's own
    ASSERT_EQ(List(due)->topLevelItemCount(), 1);

    if (!c.deducted) {
        PayByQrCode(due, 0, false);
        const QString request = ReadFileText(RequestFilePath(kPerson, QStringLiteral("20250301"), QStringLiteral("20250331")));
        EXPECT_TRUE(request.contains(QStringLiteral("<nsrlx>02</nsrlx>"))) << request.toStdString();
        EXPECT_EQ(List(due)->topLevelItemCount(), 1);
        due->close();
        return;
    }
    Select(due, 0);
    dialogs_->clear();
    Click(due, "btn_Jk");
    // The server's answer, then the repeated download finds nothing left.
    const QStringList messages = dialogs_->messages();
    ASSERT_EQ(messages.size(), 2) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("10000.00"))) << messages[0].toStdString();
    EXPECT_EQ(messages[1], QStringLiteral("当前纳税人没有未缴款信息。"));
    EXPECT_EQ(List(due)->topLevelItemCount(), 0);
    EXPECT_EQ(TaxRecords(TaxState::Paid, vin).size(), 1);
    due->close();
}

INSTANTIATE_TEST_SUITE_P(Documents, PayWay,
                         testing::Values(PayWayCase{"ResidentIdGetsACode", "201", false},
                                         PayWayCase{"TaxpayerNumberIsDeducted", "101", true}),
                         [](const testing::TestParamInfo<PayWayCase> &info) { return std::string(info.param.label); });

TEST_F(PaymentWindows, ATicketIsVoidedOnlyOnTheDayOfItsRequest)
{
    const QString vin = FileForPerson(QStringLiteral("120000.00"));
    QPointer<Tfrm_CgsKkgl> due = Open<Tfrm_CgsKkgl>();
    Download(due);
    ASSERT_EQ(List(due)->topLevelItemCount(), 1);

    PayByQrCode(due, 0, false);
    dialogs_->clear();
    Click(due, "btn_zfsp");
    EXPECT_EQ(dialogs_->messages(), QStringList{QStringLiteral("税票作废成功。")});
    // Downloaded again: due, without a ticket.
    ASSERT_EQ(due->Records().size(), 1);
    EXPECT_EQ(due->Records()[0].sphm, QString());
    Select(due, 0);
    dialogs_->clear();
    Click(due, "btn_zfsp");
    EXPECT_EQ(dialogs_->messages(), QStringList{QStringLiteral("当前车辆未出税票，请点击缴款按钮，选择缴款渠道进行缴税。")});

    const QString ticket = PayByQrCode(due, 0, false);
    clock_->set(clock_->now().addDays(1));
    dialogs_->clear();
    Click(due, "btn_zfsp");
    EXPECT_EQ(dialogs_->messages(), QStringList{QStringLiteral("只能作废当天发起缴款的车辆。")});
    // Nothing was sent: the ticket still stands, here and on the server.
    EXPECT_EQ(StoredTickets().value(vin), ticket);
    EXPECT_EQ(TaxRecords(TaxState::Unpaid, vin).value(0).sphm, ticket);
    due->close();
}

TEST_F(PaymentWindows, TwoAccountsDownloadingOneBuyerEachKeepTheirRows)
{
    FileForPerson(QStringLiteral("110000.00"));
    QPointer<Tfrm_CgsKkgl> dealerWindow = Open<Tfrm_CgsKkgl>();
    Download(dealerWindow, kPerson);
    ASSERT_EQ(dealerWindow->Records().size(), 1);
    const int dealerRow = dealerWindow->Records()[0].ID;
    dealerWindow->close();

    // The buyer himself on the same workstation.
    LogInAs(QStringLiteral("1"), kPerson, QStringLiteral("201"));
    QPointer<Tfrm_CgsKkgl> buyerWindow = Open<Tfrm_CgsKkgl>();
    Download(buyerWindow);
    ASSERT_EQ(buyerWindow->Records().size(), 1);
    const int buyerRow = buyerWindow->Records()[0].ID;
    EXPECT_NE(buyerRow, dealerRow);
    buyerWindow->close();

    LogInAs(QStringLiteral("2"), kDealer, QString());
    QPointer<Tfrm_CgsKkgl> again = Open<Tfrm_CgsKkgl>();
    again->DoKkglSearch(kPerson);
    ASSERT_EQ(again->Records().size(), 1);
    EXPECT_EQ(again->Records()[0].ID, dealerRow);
    again->close();
}

TEST_F(PaymentWindows, APaymentRequestLeavesTheOtherRowsOfTheBuyerTheirTickets)
{
    const QString first = FileForPerson(QStringLiteral("130000.00"));
    const QString second = FileForPerson(QStringLiteral("140000.00"));
    QPointer<Tfrm_CgsKkgl> due = Open<Tfrm_CgsKkgl>();
    Download(due);
    ASSERT_EQ(due->Records().size(), 2);
    ASSERT_EQ(due->Records()[0].clsbdm, first);

    const QString firstTicket = PayByQrCode(due, 0, false);
    const QString secondTicket = PayByQrCode(due, 1, false);
    EXPECT_FALSE(firstTicket.isEmpty());
    EXPECT_NE(firstTicket, secondTicket);
    EXPECT_EQ(StoredTickets(), (QMap<QString, QString>{{first, firstTicket}, {second, secondTicket}}));

    // Voiding the first sends its own ticket: the second's stays pending.
    Select(due, 0);
    dialogs_->clear();
    Click(due, "btn_zfsp");
    EXPECT_EQ(dialogs_->messages(), QStringList{QStringLiteral("税票作废成功。")});
    EXPECT_EQ(StoredTickets(), (QMap<QString, QString>{{first, QString()}, {second, secondTicket}}));
    due->close();
}

TEST_F(PaymentWindows, ADownloadThatFailsHalfwayKeepsTheEarlierRows)
{
    FileForPerson(QStringLiteral("100000.00"));
    QPointer<Tfrm_CgsKkgl> due = Open<Tfrm_CgsKkgl>();
    Download(due);
    ASSERT_EQ(due->Records().size(), 1);
    const TWjsxx earlier = due->Records()[0];

    const QString added = FileForPerson(QStringLiteral("105000.00"));
    Exec(QStringLiteral("CREATE TRIGGER refuse_added BEFORE INSERT ON cgs_kk WHEN NEW.clsbdm = '%1' "
                        "BEGIN SELECT RAISE(ABORT, 'injected failure'); END")
             .arg(added));
    Download(due);
    EXPECT_EQ(dialogs_->messages(), QStringList{QStringLiteral("数据库连接失败。")});
    const QList<TWjsxx> stored = LoadTaxRecords(TaxState::Unpaid, {kDealer, {}}).value();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].ID, earlier.ID);
    EXPECT_EQ(stored[0].clsbdm, earlier.clsbdm);

    Exec(QStringLiteral("DROP TRIGGER refuse_added"));
    Download(due);
    EXPECT_EQ(due->Records().size(), 2);
    due->close();
}

} // namespace
