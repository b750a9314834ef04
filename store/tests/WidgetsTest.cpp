/*
 * Drives the line-edit, drop-down and list helpers with real Qt widgets and synthetic key events.
 * The application object comes from the test program's environment. Key filters are checked in two
 * ways: the pure deciding functions run on tables of cases, and the installed filters are fed
 * typed keys, so both paths must agree. Dialog tests also check that keys carrying control
 * characters keep their usual effect, and that paste is cleaned or refused by filter kind.
 */
#include "store/widgets/DropDown.h"
#include "store/widgets/EditHelpers.h"
#include "store/widgets/KeyFilters.h"
#include "store/widgets/ListColumns.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace vpt {
namespace {

// The application object comes from the test program's environment.
class WidgetsTest : public ::testing::Test {};

// decimals is the number of digits allowed after the point. limit is the text length beyond which
// every key except backspace is refused.
struct KeyCase {
    const char *label;
    const char *text;
    int decimals;
    int limit;
    char16_t key;
    bool accepted;
};

class DecimalKeyFilterTest : public WidgetsTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(DecimalKeyFilterTest, Decides)
{
    QLineEdit box(QString::fromUtf8(GetParam().text));
    EXPECT_EQ(DecimalKeyFilter(&box, GetParam().decimals, GetParam().limit, QChar(GetParam().key)),
              GetParam().accepted);
}

// The limit applies to the current text. With a limit of 15, text of 15 characters still takes one
// more digit, but text of 16 takes none. Backspace is always accepted, and the minus sign and the
// full-width digit are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, DecimalKeyFilterTest,
    ::testing::Values(KeyCase{"Digit", "12", 2, 15, u'7', true},
                      KeyCase{"FirstPoint", "12", 2, 15, u'.', true},
                      KeyCase{"SecondPoint", "1.2", 2, 15, u'.', false},
                      KeyCase{"PointWithoutDecimals", "12", 0, 15, u'.', false},
                      KeyCase{"Letter", "12", 2, 15, u'a', false},
                      KeyCase{"Minus", "", 2, 15, u'-', false},
                      KeyCase{"FullWidthDigit", "", 2, 15, u'１', false},
                      KeyCase{"Backspace", "12", 2, 15, u'\b', true},
                      KeyCase{"AtLimitStillTakesOne", "123456789012345", 2, 15, u'1', true},
                      KeyCase{"BeyondLimit", "1234567890123456", 2, 15, u'1', false},
                      KeyCase{"BackspaceBeyondLimit", "1234567890123456", 2, 15, u'\b', true}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(WidgetsTest, InstalledFilterShapesTypedText)
{
    QLineEdit box;
    InstallDecimalKeyFilter(&box, 2, 15);
    // From '1a2.3.4-' the letter, the second point and the minus are dropped, leaving 12.34. After
    // a backspace and one step left, '9' goes in before the 3, giving 12.93.
    QTest::keyClicks(&box, QStringLiteral("1a2.3.4-"));
    EXPECT_EQ(box.text(), QStringLiteral("12.34"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClick(&box, Qt::Key_Left);
    QTest::keyClicks(&box, QStringLiteral("9"));
    EXPECT_EQ(box.text(), QStringLiteral("12.93"));
}

// Keys that type nothing may still carry a control character as their text;
// the filter must let them do their work.
TEST_F(WidgetsTest, InstalledFilterLetsFocusConfirmCancelAndDeleteKeysWork)
{
    QDialog form;
    auto *box = new QLineEdit(&form);
    auto *next = new QLineEdit(&form);
    InstallDecimalKeyFilter(box, 2, 15);
    box->setText(QStringLiteral("12.50"));
    box->setFocus();
    QSignalSpy confirmed(box, &QLineEdit::returnPressed);
    QSignalSpy cancelled(&form, &QDialog::rejected);

    box->setCursorPosition(0);
    // Each key also carries its usual control character as text. Delete must still erase the digit
    // at the caret, and return, escape and tab must still confirm, cancel and move focus.
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_Delete, QString(QChar(0x7f)), Qt::NoModifier);
    EXPECT_EQ(box->text(), QStringLiteral("2.50"));
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier);
    EXPECT_EQ(confirmed.count(), 1);
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_Escape, QString(QChar(0x1b)), Qt::NoModifier);
    EXPECT_EQ(cancelled.count(), 1);
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_Tab, QStringLiteral("\t"), Qt::NoModifier);
    EXPECT_EQ(form.focusWidget(), next);
    EXPECT_EQ(box->text(), QStringLiteral("2.50"));
    // Paste by keyboard stays refused, as every other control character.
    QGuiApplication::clipboard()->setText(QStringLiteral("9x"));
    // Ctrl+V carries 0x16 as text and is refused, so the text stays as it was.
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_V, QString(QChar(0x16)), Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("2.50"));
}

TEST_F(WidgetsTest, ClipToMaxLengthCutsAndMovesCaret)
{
    QLineEdit box(QStringLiteral("12345678"));
    box.setCursorPosition(0);
    // Text within the default maximum length is left as it is.
    ClipToMaxLength(&box);
    EXPECT_EQ(box.text(), QStringLiteral("12345678"));
    box.blockSignals(true);
    box.setMaxLength(5);  // the line edit already cuts on its own
    box.setText(QStringLiteral("abcdefgh"));
    ClipToMaxLength(&box);
    EXPECT_EQ(box.text(), QStringLiteral("abcde"));
    // After clipping, the caret sits at the end of the kept text, here position 5.
    EXPECT_EQ(box.cursorPosition(), 5);
}

TEST_F(WidgetsTest, SetListColumnsReplacesColumns)
{
    QTreeWidget list;
    list.setHeaderLabels({QStringLiteral("old1"), QStringLiteral("old2"), QStringLiteral("old3")});
    new QTreeWidgetItem(&list, {QStringLiteral("row")});
    // Existing columns and labels are replaced. A width below kMinListColumnWidth is raised to it,
    // as the 3-pixel column shows, and the header's minimum section size is set to the same value.
    SetListColumns(&list, {{QStringLiteral("序号"), 40, Qt::AlignLeft},
                           {QStringLiteral("金额"), 120, Qt::AlignRight},
                           {QStringLiteral("窄"), 3, Qt::AlignHCenter}});
    ASSERT_EQ(list.columnCount(), 3);
    EXPECT_EQ(list.headerItem()->text(1), QStringLiteral("金额"));
    EXPECT_EQ(list.columnWidth(0), 40);
    EXPECT_EQ(list.columnWidth(1), 120);
    EXPECT_EQ(list.columnWidth(2), kMinListColumnWidth);
    EXPECT_EQ(list.header()->minimumSectionSize(), kMinListColumnWidth);
    EXPECT_EQ(ListColumnAlignment(&list, 1), Qt::AlignRight);
    EXPECT_EQ(ListColumnAlignment(&list, 2), Qt::AlignHCenter);
}

TEST_F(WidgetsTest, FitDropDownWidthWidensToTheLongestEntry)
{
    QComboBox box;
    const int before = box.view()->minimumWidth();
    FitDropDownWidth(&box);
    // An empty box leaves the view's width untouched.
    EXPECT_EQ(box.view()->minimumWidth(), before);  // empty box: untouched
    box.addItems({QStringLiteral("请选择"), QStringLiteral("外国人永久居留身份证（外国人永久居留证）")});
    FitDropDownWidth(&box);
    const QFontMetrics m(box.font());
    // The expected width is the longest entry's advance plus two advances of a wide character,
    // measured in the box's own font.
    EXPECT_EQ(box.view()->minimumWidth(),
              m.horizontalAdvance(QStringLiteral("外国人永久居留身份证（外国人永久居留证）"))
                  + 2 * m.horizontalAdvance(QStringLiteral("我")));
}


// One key-filter case: the filter kind, the characters typed and the text the box must then hold.
struct FilterCase {
    const char *label;
    KeyFilterKind kind;
    const char *typed;     // typed one key at a time into an empty box
    const char *expected;  // what the box then holds
};

// Types each character as its own key press; characters beyond ASCII come
// as an input method would hand them over, without a key code.
void TypeText(QWidget *box, const QString &text)
{
    for (QChar c : text) {
        // Below 0x80 a real key code is sent. Other characters arrive as Key_unknown with text
        // only, so the filter must judge them by their text.
        if (c.unicode() < 0x80)
            QTest::keyClick(box, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

class KeyFilterKindTest : public WidgetsTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(KeyFilterKindTest, KeepsOnlyWhatTheKindTakes)
{
    QLineEdit box;
    InstallKeyFilter(&box, GetParam().kind);
    TypeText(&box, QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(box.text(), QString::fromUtf8(GetParam().expected));
    // The installed filter and FilteredText must give the same result for the same input.
    EXPECT_EQ(FilteredText(GetParam().kind, QString::fromUtf8(GetParam().typed)), QString::fromUtf8(GetParam().expected));
}

// Example: TaxpayerNumber reduces '91a-B_c 1.' to '91a-Bc1', keeping letters, digits and '-'.
// IdNumber refuses '-' and the full-width 9. Text keeps markup and quotes but drops the tab.
INSTANTIATE_TEST_SUITE_P(
    Kinds, KeyFilterKindTest,
    ::testing::Values(
        FilterCase{"TaxpayerNumber", KeyFilterKind::TaxpayerNumber, "91a-B_c 1.", "91a-Bc1"},
        FilterCase{"IdNumberRefusesDashAndWide", KeyFilterKind::IdNumber, "1101-05x９X", "110105xX"},
        FilterCase{"DocumentNumberTakesDashAndAt", KeyFilterKind::DocumentNumber, "E12-3@4 5_６", "E12-3@45"},
        FilterCase{"Phone", KeyFilterKind::Phone, "010-6512a+3", "010-65123"},
        FilterCase{"Postcode", KeyFilterKind::Postcode, "10-00a20", "100020"},
        FilterCase{"Digits", KeyFilterKind::Digits, "1234.5e6", "123456"},
        FilterCase{"LettersDigits", KeyFilterKind::LettersDigits, "YH-2405 01", "YH240501"},
        FilterCase{"PasswordPrintableAsciiOnly", KeyFilterKind::Password, "Ab1 !~密", "Ab1!~"},
        FilterCase{"NameDropsMarkup", KeyFilterKind::Name, "张<伟>&\"Co'", "张伟Co"},
        FilterCase{"TextKeepsQuotesAndMarkup", KeyFilterKind::Text, "A&B <路>'1\"\t", "A&B <路>'1\""}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(WidgetsTest, KeyFilterRunsEnterActionAndLetsEditingKeysWork)
{
    QDialog form;
    auto *box = new QLineEdit(&form);
    auto *next = new QLineEdit(&form);
    int entered = 0;
    // The enter action takes the place of returnPressed for this box.
    InstallKeyFilter(box, KeyFilterKind::TaxpayerNumber, [&] { ++entered; });
    form.show();
    box->setFocus();
    QSignalSpy confirmed(box, &QLineEdit::returnPressed);

    QTest::keyClicks(box, QStringLiteral("AB12"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Left);
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_Delete, QString(QChar(0x7f)), Qt::NoModifier);
    // After typing AB12, backspace removes the 2, and delete at the caret after one step left
    // removes the 1, leaving AB.
    EXPECT_EQ(box->text(), QStringLiteral("AB"));
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier);
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(confirmed.count(), 0);  // taken by the action, not passed on
    QTest::keyClick(box, Qt::Key_Tab);
    // Tab still moves focus with the filter installed.
    EXPECT_EQ(form.focusWidget(), next);
}

TEST_F(WidgetsTest, KeyFilterCleansPasteAndRefusesItWhereTheKindSays)
{
    QDialog form;
    auto *digits = new QLineEdit(&form);
    auto *password = new QLineEdit(&form);
    auto *after = new QLineEdit(&form);
    // FocusNextOnEnter makes return move the focus on to the next field.
    InstallKeyFilter(digits, KeyFilterKind::Digits, FocusNextOnEnter(digits));
    InstallKeyFilter(password, KeyFilterKind::Password);
    form.show();

    QGuiApplication::clipboard()->setText(QStringLiteral("1234 5678<x>"));
    digits->setFocus();
    QTest::keyClicks(digits, QStringLiteral("0"));
    QTest::keySequence(digits, QKeySequence::Paste);
    // The pasted text is cleaned by kind rather than refused. Spaces, markup and letters drop,
    // leaving the digits after the 0, and the caret lands after the insertion at 9.
    EXPECT_EQ(digits->text(), QStringLiteral("012345678"));
    EXPECT_EQ(digits->cursorPosition(), 9);
    QTest::keyClick(digits, Qt::Key_Return);
    EXPECT_EQ(form.focusWidget(), password);

    QTest::keySequence(password, QKeySequence::Paste);
    // The Password kind refuses paste altogether.
    EXPECT_EQ(password->text(), QString());
    // The window's own text is not the user's edit and is left alone.
    after->setText(QStringLiteral("a<b"));
    InstallKeyFilter(after, KeyFilterKind::Name);
    EXPECT_EQ(after->text(), QStringLiteral("a<b"));
}

} // namespace
} // namespace vpt
