// The tax certificate window against the sandbox: a paid vehicle queried,
// its certificate saved under a chosen number and printed two to a page,
// printed again, voided and offered anew; and nothing saved on the server
// while no printer could take the paper.
#include "QuerySandbox.h"

#include "print/services/PdfPrintService.h"
#include "print/tests/PdfText.h"
#include "query/certificate/Tfrm_Dywszm.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace vpt;
using namespace vpt::e2e;

namespace {

class CertificateWindow : public QuerySandbox {
protected:
    void SetUp() override
    {
        QuerySandbox::SetUp();
        printer_ = &PdfPrintService::install(dir_.filePath(QStringLiteral("printed")));
    }
    void TearDown() override
    {
        QuerySandbox::TearDown();
        setPrintService(nullptr);
    }
    // A vehicle filed and paid, queried in the window opened from the full-process menu.
    QString PaidAndQueried()
    {
        const QString vin = SeedVehicle("cdsx = '1' AND xnyqclx = '' AND mszg = '' AND cllx = 'K33'");
        FileNewCar(vin, QStringLiteral("150000.00"));
        Pay(vin);
        window_ = OpenChildForm<Tfrm_Dywszm>(host_.get(), Tfrm_Dywszm::caption(), MatchMode::ByClass);
        window_->setFullProcessFlag(QStringLiteral("Y"));
        dialogs_->clear();
        QTest::keyClicks(test::Child<QLineEdit>(window_, "edt_Cjh"), vin);
        test::Click(window_, "btn_Query");
        return vin;
    }
    QComboBox *Offered() { return test::Child<QComboBox>(window_, "cbb_Wszmhm"); }
    bool Enabled(const char *button) { return test::Child<QAbstractButton>(window_, button)->isEnabled(); }
    QString Issued(const QString &vin)
    {
        return Query(QStringLiteral("SELECT group_concat(wszmhm || ':' || status) FROM certificates WHERE clsbdm = '%1'").arg(vin));
    }

    PdfPrintService *printer_ = nullptr;
    Tfrm_Dywszm *window_ = nullptr;
};

TEST_F(CertificateWindow, SavedUnderTheChosenNumberPrintedTwiceToAPageThenVoided)
{
    const QString vin = PaidAndQueried();
    EXPECT_EQ(dialogs_->messages(), QStringList{QStringLiteral("查询成功。")});
    ASSERT_EQ(Offered()->count(), 3);
    EXPECT_EQ(Offered()->currentIndex(), -1);
    EXPECT_TRUE(Enabled("btn_Print"));
    EXPECT_FALSE(Enabled("btn_Zf"));

    // Printing needs a picked number.
    test::Child<QLineEdit>(window_, "edt_Wszmhm")->clear();
    dialogs_->clear();
    test::Click(window_, "btn_Print");
    EXPECT_EQ(dialogs_->messages(), QStringList{QStringLiteral("请先在下拉框选择完税证明号码。")});

    const QString number = Offered()->itemText(1);
    Offered()->setCurrentIndex(1);
    EXPECT_EQ(test::Child<QLineEdit>(window_, "edt_Wszmhm")->text(), number);
    dialogs_->clear();
    test::Click(window_, "btn_Print");
    EXPECT_EQ(dialogs_->messages(), QStringList{QStringLiteral("保存成功。")});
    EXPECT_EQ(Issued(vin), number + QStringLiteral(":issued"));
    ASSERT_EQ(printer_->printed().size(), 1);
    const PdfContent page = readPdf(printer_->printed().first());
    EXPECT_EQ(page.pages.size(), 1);
    EXPECT_EQ(page.findExact(vin).size(), 2) << page.allText().toStdString();
    EXPECT_EQ(page.findExact(QString::fromUtf8(seed::kRegisteredPerson.xm)).size(), 2);

    // Queried again: issued, so it can be voided or printed once more.
    EXPECT_TRUE(window_->queried());
    EXPECT_EQ(test::Child<QLineEdit>(window_, "edt_Wszmhm")->text(), number);
    EXPECT_EQ(Offered()->count(), 0);
    EXPECT_TRUE(Enabled("btn_Zf"));
    dialogs_->clear();
    dialogs_->answerNext(true);
    test::Click(window_, "btn_Print");
    EXPECT_EQ(dialogs_->messages(), QStringList{QStringLiteral("该车辆已开具完税证明，是否重新打印？")});
    EXPECT_EQ(printer_->printed().size(), 2);
    EXPECT_EQ(Issued(vin), number + QStringLiteral(":issued"));   // printed again, not saved again

    dialogs_->clear();
    dialogs_->answerNext(true);
    test::Click(window_, "btn_Zf");
    EXPECT_EQ(dialogs_->messages(),
              (QStringList{QStringLiteral("作废后该完税证明号码不能再使用，确认要作废该完税证明？"), QStringLiteral("作废成功。")}));
    // Voided: new numbers are on offer, the voided one never again.
    EXPECT_TRUE(window_->queried());
    EXPECT_EQ(Offered()->count(), 3);
    EXPECT_EQ(Offered()->findText(number), -1);
    EXPECT_TRUE(Enabled("btn_Print"));
    EXPECT_FALSE(Enabled("btn_Zf"));
}

TEST_F(CertificateWindow, WithoutAPrinterNothingIsSavedOnTheServer)
{
    printer_ = &PdfPrintService::install(dir_.filePath(QStringLiteral("printed")), {});
    const QString vin = PaidAndQueried();
    Offered()->setCurrentIndex(0);
    dialogs_->clear();
    test::Click(window_, "btn_Print");
    EXPECT_EQ(dialogs_->messages(), QStringList{QStringLiteral("系统没有安装打印机,不能打印!")});
    EXPECT_EQ(Issued(vin), QString());
    EXPECT_EQ(Offered()->count(), 3);

    // Editing the vehicle code asks for a new query; a short code is refused before any request.
    auto *code = test::Child<QLineEdit>(window_, "edt_Cjh");
    QTest::keyClick(code, Qt::Key_Backspace);
    EXPECT_FALSE(window_->queried());
    dialogs_->clear();
    test::Click(window_, "btn_Print");
    test::Click(window_, "btn_Query");
    EXPECT_EQ(dialogs_->messages(),
              (QStringList{QStringLiteral("请先查询该车架号是否已经完税。"), QStringLiteral("车架号必须为17位。")}));
    EXPECT_EQ(dialogs_->lastFocus(), code);
}

} // namespace
