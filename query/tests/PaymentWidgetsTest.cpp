// The payment-date dialog and the tax lists as a user meets them: what the
// dialog offers, which ranges it refuses with which message and focus, and
// how a row's amount and payment term look.
#include "app/session/SessionContext.h"
#include "app/tests/AppTestSupport.h"
#include "exchange/testing/SeedIdentities.h"
#include "query/payment/PaymentWidgets.h"
#include "query/payment/Tfrm_CgsKkgl.h"
#include "query/payment/Tfrm_CgsKkqkcx.h"
#include "query/payment/TfrmJkrq.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

namespace vpt::test {
namespace {

// The dialog's start date is seven days before this, so 2026-03-08, which the JkrqQ check below
// expects as text.
const QDate kToday(2026, 3, 15);   // the day ShellTest's clock stands on

// Builds a fresh TfrmJkrq for each test on top of the shell fixture. Open writes the session
// fields before constructing the dialog, so the dialog sees them when it is built.
class JkrqDialog : public ShellTest {
protected:
    void TearDown() override
    {
        // The dialog is destroyed before ShellTest::TearDown runs, so it never outlives the shell
        // fixture it was created under.
        dialog.reset();
        ShellTest::TearDown();
    }
    // The session number is always the registered person's. `nsrsf` decides whether the dialog
    // offers it: "1" fills edt_Nsrsbh with it, and "2" leaves the box empty.
    void Open(const QString &nsrsf)
    {
        session().NSRSF = nsrsf;
        session().NSRSBH = QString::fromUtf8(seed::kRegisteredPerson.sfzjhm);
        dialog = std::make_unique<TfrmJkrq>();
        dialog->show();
    }
    template <class W>
    W *Control(const char *name) { return dialog->findChild<W *>(QString::fromLatin1(name)); }

    std::unique_ptr<TfrmJkrq> dialog;
};

TEST_F(JkrqDialog, OffersTheLastSevenDaysAndANaturalPersonsOwnNumber)
{
    Open(QStringLiteral("1"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("缴款日期"));
    EXPECT_EQ(Control<QLabel>("lblbt")->text(), QStringLiteral("请选择查询条件"));
    EXPECT_EQ(Control<QLineEdit>("edt_Nsrsbh")->text(), QString::fromUtf8(seed::kRegisteredPerson.sfzjhm));
    EXPECT_EQ(Control<QLineEdit>("edt_Cjh")->text(), QString());
    EXPECT_EQ(Control<QDateEdit>("Time_JkrqQ")->date(), kToday.addDays(-7));
    EXPECT_EQ(Control<QDateEdit>("Time_JkrqZ")->date(), kToday);
    EXPECT_EQ(Control<QDateEdit>("Time_JkrqQ")->displayFormat(), QStringLiteral("yyyy-MM-dd"));
    // JkrqQ gives the start date as yyyy-MM-dd text, not as a QDate.
    EXPECT_EQ(dialog->JkrqQ(), QStringLiteral("2026-03-08"));

    // Every box is named by its caption; a screen reader hears no padding.
    const struct {
        const char *box, *caption;
    } boxes[] = {{"edt_Nsrsbh", "纳税人识别号"}, {"edt_Cjh", "车架号"}, {"Time_JkrqQ", "   申报日期起"}, {"Time_JkrqZ", "   申报日期止"}};
    // For each box, the label whose buddy is that box must show the caption verbatim, leading
    // spaces included. The accessible name is the trimmed caption, so "   申报日期起" becomes "申报日期起".
    for (const auto &b : boxes) {
        auto *box = Control<QWidget>(b.box);
        const auto labels = dialog->findChildren<QLabel *>();
        const auto label = std::find_if(labels.begin(), labels.end(), [&](QLabel *l) { return l->buddy() == box; });
        ASSERT_NE(label, labels.end()) << b.box;
        EXPECT_EQ((*label)->text(), QString::fromUtf8(b.caption));
        EXPECT_EQ(box->accessibleName(), QString::fromUtf8(b.caption).trimmed());
    }
    EXPECT_EQ(Control<QAbstractButton>("btn_Confirm")->text(), QStringLiteral("确  定"));
    EXPECT_EQ(Control<QAbstractButton>("btn_Cancel")->text(), QStringLiteral("取  消"));

    // The two boxes take what a taxpayer number or a vehicle code holds.
    auto *number = Control<QLineEdit>("edt_Nsrsbh");
    number->clear();
    QTest::keyClicks(number, QStringLiteral("91-11 0105"));
    // The full-width stop is sent as a raw key event carrying text but no key code, so the box's
    // filtering is tested on text alone.
    QKeyEvent wide(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("。"));
    QApplication::sendEvent(number, &wide);
    QTest::keyClicks(number, QStringLiteral("MA01/ABCD2X7890"));
    // The space, the full-width stop and the slash are dropped and the hyphen is kept. That leaves
    // 23 accepted characters, of which only 20 stay, so "890" is cut off.
    EXPECT_EQ(number->text(), QStringLiteral("91-110105MA01ABCD2X7"));
    auto *vin = Control<QLineEdit>("edt_Cjh");
    QTest::keyClicks(vin, QStringLiteral("LZX0YKRB8TH101505EXTRA"));
    // Twenty-two characters are typed and only the first 17 remain.
    EXPECT_EQ(vin->text(), QStringLiteral("LZX0YKRB8TH101505"));

    // Clicking img_lose must reject the dialog and hide it, the same as a cancel.
    QTest::mouseClick(Control<QWidget>("img_lose"), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(JkrqDialog, ADealerNamesTheBuyerHimself)
{
    // With "2" the number box starts empty even though the session holds a number.
    Open(QStringLiteral("2"));
    EXPECT_EQ(Control<QLineEdit>("edt_Nsrsbh")->text(), QString());
    QTest::keyClick(Control<QLineEdit>("edt_Cjh"), Qt::Key_Escape);
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
}

// `startDays` and `endDays` are offsets added to kToday. `focus` is the object name expected to
// hold focus after a refusal, and stays null for accepted ranges.
struct RangeCase {
    const char *label;
    int startDays, endDays;   // from today
    QString message;          // empty: accepted
    const char *focus;
};
// This makes gtest print the label instead of the struct's raw bytes.
void PrintTo(const RangeCase &c, std::ostream *os) { *os << c.label; }

class JkrqRange : public JkrqDialog, public testing::WithParamInterface<RangeCase> {};

TEST_P(JkrqRange, IsCheckedWhenConfirmed)
{
    const RangeCase &c = GetParam();
    Open(QStringLiteral("2"));
    Control<QDateEdit>("Time_JkrqQ")->setDate(kToday.addDays(c.startDays));
    Control<QDateEdit>("Time_JkrqZ")->setDate(kToday.addDays(c.endDays));
    QTest::mouseClick(Control<QWidget>("btn_Confirm"), Qt::LeftButton);
    // An accepted range shows no message and closes the dialog as Accepted.
    if (c.message.isEmpty()) {
        EXPECT_EQ(dialogs->messages(), QStringList());
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_FALSE(dialog->isVisible());
        return;
    }
    EXPECT_EQ(dialogs->messages(), QStringList{c.message});
    ASSERT_NE(dialogs->lastFocus(), nullptr);
    EXPECT_EQ(dialogs->lastFocus()->objectName(), QString::fromLatin1(c.focus));
    // After a refusal the dialog stays open, which is what allows the second attempt below.
    EXPECT_TRUE(dialog->isVisible());
    // Enter confirms as the button does.
    dialogs->clear();
    // Return pressed in the vehicle box reaches the same check, so the same single message appears
    // again.
    QTest::keyClick(Control<QLineEdit>("edt_Cjh"), Qt::Key_Return);
    EXPECT_EQ(dialogs->messages(), QStringList{c.message});
    // A refused dialog is still visible, so it is closed here.
    dialog->close();
}

// In BothAfterTodayStartFirst the start (+2) is also after the end (+1), yet the start-date
// message wins. So the start check runs before both the end check and the order check.
// EndBeforeStart has both dates in the past, and its refusal puts focus on the start date.
INSTANTIATE_TEST_SUITE_P(
    Ranges, JkrqRange,
    testing::Values(RangeCase{"LastWeek", -7, 0, {}, nullptr}, RangeCase{"OneDay", 0, 0, {}, nullptr},
                    RangeCase{"StartAfterToday", 1, 0, QStringLiteral("申报日期起不能大于系统时间。"), "Time_JkrqQ"},
                    RangeCase{"BothAfterTodayStartFirst", 2, 1, QStringLiteral("申报日期起不能大于系统时间。"), "Time_JkrqQ"},
                    RangeCase{"EndAfterToday", -3, 1, QStringLiteral("申报日期止不能大于系统时间。"), "Time_JkrqZ"},
                    RangeCase{"EndBeforeStart", -3, -4, QStringLiteral("申报日期起不能大于申报日期止。"), "Time_JkrqQ"}),
    [](const testing::TestParamInfo<RangeCase> &info) { return std::string(info.param.label); });

// `kkse` and `jkqx` are the raw amount and term text stored in the record. `shown` is the expected
// text of column 6.
struct RowCase {
    const char *label;
    QString kkse, jkqx;
    AmountShown amounts;
    QString shown;
    QColor colour;   // invalid: the list's own
};
void PrintTo(const RowCase &c, std::ostream *os) { *os << c.label; }

class TaxListRow : public testing::TestWithParam<RowCase> {};

TEST_P(TaxListRow, ShowsTheAmountAndTheTermColour)
{
    const RowCase &c = GetParam();
    const std::unique_ptr<QTreeWidget> list(NewTaxList(nullptr, QStringLiteral("未缴税信息"), Qt::AlignRight));
    TWjsxx record;
    record.nsrmc = QStringLiteral("张伟");
    record.kkse = c.kkse;
    record.jkqx = c.jkqx;
    // The same record is added twice, so the second row's column 0 reads "2", which shows the row
    // numbers count from 1.
    ShowTaxRecords(list.get(), {record, record}, c.amounts);
    ASSERT_EQ(list->topLevelItemCount(), 2);
    const QTreeWidgetItem *second = list->topLevelItem(1);
    EXPECT_EQ(second->text(0), QStringLiteral("2"));
    EXPECT_EQ(second->text(1), QStringLiteral("张伟"));
    EXPECT_EQ(second->text(6), c.shown);
    EXPECT_EQ(second->text(7), c.jkqx);
    // Masking keeps only the horizontal bits, so any vertical alignment flags do not affect the
    // comparison.
    EXPECT_EQ(second->textAlignment(6) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // The term colour applies to every column of the row, or else no column has a brush at all.
    for (int column = 0; column < list->columnCount(); ++column) {
        if (c.colour.isValid())
            EXPECT_EQ(second->foreground(column).color(), c.colour) << column;
        else
            EXPECT_EQ(second->foreground(column).style(), Qt::NoBrush) << column;
    }
}

// With TwoDecimals, "1000.5" shows as "1000.50", while "", "abc" and "nan" all show "0.00".
// AsReceived keeps "1000.5" unchanged. A term of "2" or "02" is red and "1" is dark green. "", "3"
// and "x" leave the list's own colour.
INSTANTIATE_TEST_SUITE_P(
    Rows, TaxListRow,
    testing::Values(RowCase{"OverdueIsRed", "1000.5", "2", AmountShown::TwoDecimals, "1000.50", Qt::red},
                    RowCase{"WithinTermIsGreen", "15000.00", "1", AmountShown::TwoDecimals, "15000.00", Qt::darkGreen},
                    RowCase{"EmptyAmountIsZero", "", "", AmountShown::TwoDecimals, "0.00", QColor()},
                    RowCase{"TextAmountIsZero", "abc", "3", AmountShown::TwoDecimals, "0.00", QColor()},
                    RowCase{"NanIsNoAmount", "nan", "x", AmountShown::TwoDecimals, "0.00", QColor()},
                    RowCase{"LeadingZeroTermIsStillOverdue", "1", "02", AmountShown::TwoDecimals, "1.00", Qt::red},
                    RowCase{"PaidListShowsTheServersText", "1000.5", "1", AmountShown::AsReceived, "1000.5", Qt::darkGreen}),
    [](const testing::TestParamInfo<RowCase> &info) { return std::string(info.param.label); });

using PaymentWindowLayout = ShellTest;

// The controls, captions and columns a user and a screen reader find.
TEST_F(PaymentWindowLayout, ControlsCaptionsAndColumns)
{
    // Closing frees a window.
    auto &paid = *new Tfrm_CgsKkqkcx;
    auto &unpaid = *new Tfrm_CgsKkgl;
    paid.show();
    unpaid.show();
    const struct {
        QWidget *window;
        const char *name, *caption;
    } buttons[] = {{&paid, "btn_Query", "查询"},
                   {&paid, "btn_Down", "车辆扣款信息下载"},
                   {&paid, "btn_Print", "缴款凭证下载打印"},
                   {&unpaid, "btn_Down", "未缴税信息下载"},
                   {&unpaid, "btn_Jk", "缴    款"},
                   {&unpaid, "btn_zfsp", "税票作废"}};
    for (const auto &b : buttons) {
        auto *button = b.window->findChild<QAbstractButton *>(QString::fromLatin1(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), QString::fromUtf8(b.caption));
        // When no accessible name is set the button text stands in for it. The expected value has
        // its spaces removed, so "缴    款" must be announced as "缴款".
        EXPECT_EQ(button->accessibleName().isEmpty() ? button->text() : button->accessibleName(),
                  QString::fromUtf8(b.caption).remove(u' '));
    }
    // The name box accepts up to 80 characters and the vehicle box exactly the 17 of a vehicle
    // code.
    for (const auto &[name, caption, length] : {std::tuple{"edtgcrmccx", "购车人名称", 80}, std::tuple{"edtcjhcx", "车架号", 17}}) {
        auto *box = paid.findChild<QLineEdit *>(QString::fromLatin1(name));
        ASSERT_NE(box, nullptr) << name;
        EXPECT_EQ(box->maxLength(), length);
        EXPECT_EQ(box->accessibleName(), QString::fromUtf8(caption));
    }
    const QStringList captions{"序号", "购车人名称", "购车人纳税人识别号", "车架号", "征收项目名称", "征收项目代码", "扣款税额", "缴款期限"};
    const QList<int> widths{45, 200, 150, 150, 200, 150, 150, 150};
    // Both lists share captions and widths. They differ only in the amount header's alignment:
    // left for paid rows and right for unpaid ones.
    for (const auto &[window, amountAlignment] : {std::pair<QWidget *, Qt::Alignment>{&paid, Qt::AlignLeft},
                                                  std::pair<QWidget *, Qt::Alignment>{&unpaid, Qt::AlignRight}}) {
        auto *list = window->findChild<QTreeWidget *>(QStringLiteral("listv3"));
        ASSERT_NE(list, nullptr);
        QStringList shown;
        QList<int> shownWidths;
        for (int i = 0; i < list->columnCount(); ++i) {
            shown << list->headerItem()->text(i);
            shownWidths << list->columnWidth(i);
        }
        EXPECT_EQ(shown, captions);
        // The last column takes what room the window has beyond its width.
        EXPECT_EQ(shownWidths.mid(0, 7), widths.mid(0, 7));
        EXPECT_GE(shownWidths.value(7), widths[7]);
        EXPECT_EQ(list->headerItem()->textAlignment(6) & Qt::AlignHorizontal_Mask, amountAlignment);
        // The serial-number header is centred in both lists.
        EXPECT_EQ(list->headerItem()->textAlignment(0) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
        // Opening shows the rows stored so far: none in a fresh database.
        EXPECT_EQ(list->topLevelItemCount(), 0);
    }
    // Closing both windows here is what frees the objects allocated with new above.
    paid.close();
    unpaid.close();
}

} // namespace
} // namespace vpt::test
