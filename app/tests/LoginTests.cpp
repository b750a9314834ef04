// The login window driven as a user would: pick the kind and the account,
// type the password, click 登 录, and look at the messages, the focus, the
// session and the account rows.
#include "app/session/SessionContext.h"
#include "app/shell/DesktopShortcut.h"
#include "app/shell/Tfrmlogin.h"
#include "app/tests/AppTestSupport.h"
#include "store/db/Database.h"
#include "store/security/PasswordHash.h"
#include "store/util/Log.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTest>

namespace vpt::test {
namespace {

// The person account is stored with kind 1 and the dealer with kind 2; both are used as NSRSBH.
const QString kPersonId = QStringLiteral("110101199003071234");
const QString kDealerId = QStringLiteral("91110105MA01ABCD2X");

class LoginTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // Accounts are inserted before the window is built, so its lists contain them. The
        // dealer's password holds both quote kinds and its QLCBZ is "Y"; the person has no SFZJHM.
        AddAccount("1", kPersonId, HashPassword("pa55"), "", "");
        AddAccount("2", kDealerId, HashPassword("deal'er\"1"), "", "Y");
        login = std::make_unique<Tfrmlogin>();
        login->show();
    }
    void TearDown() override
    {
        // The base TearDown runs first, so its leftover-window check catches a test that forgot
        // login->close(); the window object is destroyed afterwards.
        ShellTest::TearDown(); // checks first that the test closed the window
        login.reset();
    }

    template <class W>
    W *Control(const char *name) { return login->findChild<W *>(QString::fromLatin1(name)); }

    // What a user does: choose by position in the boxes, type, click.
    void Fill(int kind, int account, const QString &password)
    {
        // Positions count the placeholder as 0, so kind 1 is the first kind and account 1 the
        // first account listed. The kind is set first because changing it reloads the account box.
        Control<QComboBox>("cbb_IDType")->setCurrentIndex(kind);
        Control<QComboBox>("cbb_IDNum")->setCurrentIndex(account);
        auto *edit = Control<QLineEdit>("edt_LoginPassword");
        edit->clear();
        // keyClicks sends each character as a key event, so the password box's key filter applies
        // as it would for a user.
        QTest::keyClicks(edit, password);
    }
    void ClickLogin() { QTest::mouseClick(Control<QWidget>("btn_Login"), Qt::LeftButton); }

    std::unique_ptr<Tfrmlogin> login;
};

struct RefusalCase {
    const char *name;
    int kind;
    int account;
    QString password;
    QString message;
    const char *focus;
};
void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.name; }

class LoginRefusal : public LoginTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(LoginRefusal, ShowsItsMessageMovesTheFocusAndStaysOpen)
{
    const RefusalCase &c = GetParam();
    Fill(c.kind, c.account, c.password);
    ClickLogin();
    // The scripted service records messages instead of showing them; exactly one message is
    // expected.
    EXPECT_EQ(dialogs->messages(), QStringList{c.message});
    ASSERT_NE(dialogs->lastFocus(), nullptr);
    EXPECT_EQ(dialogs->lastFocus()->objectName(), QString::fromLatin1(c.focus));
    EXPECT_TRUE(login->isVisible());
    // No accept happened, so the result is still 0, the value of QDialog::Rejected.
    EXPECT_EQ(login->result(), 0);
    EXPECT_EQ(session().NSRSBH, QString());
    login->close();
}

// NoIdNumber and NoTaxpayerNumber leave the same account unchosen; the message depends on the kind
// (1 or 2). OtherAccountsPassword checks that a password is compared only with the chosen
// account's row.
INSTANTIATE_TEST_SUITE_P(
    CheckLogin, LoginRefusal,
    ::testing::Values(
        RefusalCase{"NoKind", 0, 0, "pa55", QStringLiteral("请选择纳税人身份。"), "cbb_IDType"},
        RefusalCase{"NoIdNumber", 1, 0, "pa55", QStringLiteral("请选择身份证件号码。"), "cbb_IDNum"},
        RefusalCase{"NoTaxpayerNumber", 2, 0, "pa55", QStringLiteral("请选择纳税人识别号。"), "cbb_IDNum"},
        RefusalCase{"EmptyPassword", 1, 1, "", QStringLiteral("登录密码不能为空。"), "edt_LoginPassword"},
        RefusalCase{"WrongPassword", 1, 1, "pa56", QStringLiteral("登录密码错误。"), "edt_LoginPassword"},
        // The dealer's password is right, but not for the natural person.
        RefusalCase{"OtherAccountsPassword", 1, 1, "deal'er\"1", QStringLiteral("登录密码错误。"), "edt_LoginPassword"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LoginTest, AccountListFollowsTheKindAndHidesAccountsWithoutPassword)
{
    // An account whose stored password is empty is expected to be missing from the list.
    AddAccount("1", "110101198001010011", "", "", "");      // registered on someone's behalf
    AddAccount("1", "110101197001010022", HashPassword("x"), "", "");
    auto *kinds = Control<QComboBox>("cbb_IDType");
    auto *accounts = Control<QComboBox>("cbb_IDNum");
    // Kind names come from the code list written in ShellTest::SetUp, after the placeholder entry.
    login->LoadTaxpayerKinds();
    QStringList kindNames;
    for (int i = 0; i < kinds->count(); ++i)
        kindNames << kinds->itemText(i);
    EXPECT_EQ(kindNames, (QStringList{"请选择", "自然人", "经销商"}));

    auto listed = [&] {
        QStringList items;
        for (int i = 0; i < accounts->count(); ++i)
            items << accounts->itemText(i);
        return items;
    };
    kinds->setCurrentIndex(1);
    // The expected order is ascending by number: the 1970 account comes before kPersonId.
    EXPECT_EQ(listed(), (QStringList{"请选择", "110101197001010022", kPersonId}));
    EXPECT_EQ(Control<QLabel>("lbl_IDNum")->text(), QStringLiteral("身份证件号码"));
    kinds->setCurrentIndex(2);
    EXPECT_EQ(listed(), (QStringList{"请选择", kDealerId}));
    EXPECT_EQ(Control<QLabel>("lbl_IDNum")->text(), QStringLiteral("纳税人识别号"));
    // Switching kinds puts the account box back on the placeholder.
    EXPECT_EQ(accounts->currentIndex(), 0);
    login->close();
}

TEST_F(LoginTest, PasswordWithQuotesLogsTheDealerIn)
{
    // Only a hall with mrbs "1" is expected to fill the session's hall fields; the other fields
    // come from the account row, e.g. DJXH is "DJ" plus kDealerId.
    AddHall("13301000000", "杭州市上城区办税服务厅", "SJ01", "1");
    Fill(2, 1, "deal'er\"1");
    ClickLogin();
    EXPECT_EQ(dialogs->messages(), QStringList());
    EXPECT_EQ(login->result(), int(QDialog::Accepted));
    const SessionContext &s = session();
    EXPECT_EQ(s.NSRSBH, kDealerId);
    EXPECT_EQ(s.NSRSF, QStringLiteral("2"));
    EXPECT_EQ(s.QLCBZ, QStringLiteral("Y"));
    EXPECT_EQ(s.DJXH, QStringLiteral("DJ") + kDealerId);
    EXPECT_EQ(s.swjgdm, QStringLiteral("13301000000"));
    EXPECT_EQ(s.swjgmc, QStringLiteral("杭州市上城区办税服务厅"));
    EXPECT_EQ(s.sjrydm, QStringLiteral("SJ01"));
}

// The person's row has an empty SFZJHM, and the session takes the taxpayer number instead. Return
// in the password box logs in the same way the button does.
TEST_F(LoginTest, NaturalPersonWithoutIdNumberGetsTheTaxpayerNumberAsIt)
{
    Fill(1, 1, "pa55");
    QTest::keyClick(Control<QLineEdit>("edt_LoginPassword"), Qt::Key_Return);
    EXPECT_EQ(login->result(), int(QDialog::Accepted));
    EXPECT_EQ(session().SFZJHM, kPersonId);
}

// The session's hall fields are preset; with only a non-default hall (mrbs "0"), the login
// succeeds and leaves them as they were.
TEST_F(LoginTest, WithoutDefaultHallTheSessionKeepsItsHall)
{
    session().swjgdm = "OLD";
    session().swjgmc = "上一位纳税人的大厅";
    session().sjrydm = "OLDSJ";
    AddHall("13302000000", "不是默认的大厅", "SJ02", "0");
    Fill(1, 1, "pa55");
    ClickLogin();
    EXPECT_EQ(login->result(), int(QDialog::Accepted));
    EXPECT_EQ(session().swjgdm, QStringLiteral("OLD"));
    EXPECT_EQ(session().swjgmc, QStringLiteral("上一位纳税人的大厅"));
    EXPECT_EQ(session().sjrydm, QStringLiteral("OLDSJ"));
    EXPECT_EQ(session().NSRSBH, kPersonId);
}

TEST_F(LoginTest, LegacyPlainTextPasswordLogsInOnceAndIsStoredAsHash)
{
    const QString legacyId = QStringLiteral("110101196512120033");
    // The password is stored in plain text, not hashed, and contains a quote.
    AddAccount("1", legacyId, "o'ld-pw", "", "");
    Control<QComboBox>("cbb_IDType")->setCurrentIndex(1);
    // Found by text because three person accounts are now listed. ASSERT_GT 0 rejects both not
    // found (-1) and the placeholder (0).
    const int index = Control<QComboBox>("cbb_IDNum")->findText(legacyId);
    ASSERT_GT(index, 0);
    Fill(1, index, "o'ld-pw");
    ClickLogin();
    EXPECT_EQ(login->result(), int(QDialog::Accepted));
    const QStringList stored = Column("Select DLMM From cgs_nsrjbxx Where NSRSBH = " + SqlQuote(legacyId));
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(IsPasswordHash(stored.first())) << stored.first().toStdString();
    EXPECT_TRUE(VerifyPassword("o'ld-pw", stored.first()));
    EXPECT_FALSE(stored.first().contains("o'ld-pw"));
}

TEST_F(LoginTest, FailingLoginStatementKeepsThePasswordOutOfTheLog)
{
    Fill(1, 1, "Secr3t!pw");
    // The table is dropped after Fill, so the list is already loaded and only the login statement
    // fails.
    Exec("Drop table cgs_nsrjbxx");
    ClickLogin();
    EXPECT_EQ(dialogs->messages(), QStringList{"数据库连接失败。"});
    QFile log(LogFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << LogFilePath().toStdString();
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains("cgs_nsrjbxx")) << text.toStdString();
    EXPECT_FALSE(text.contains("Secr3t!pw")) << text.toStdString();
    login->close();
}

TEST_F(LoginTest, PasswordBoxTakesOnlyPrintableAscii)
{
    auto *edit = Control<QLineEdit>("edt_LoginPassword");
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit->contextMenuPolicy(), Qt::NoContextMenu);
    // Typed one key at a time, as an input method would deliver "中".
    for (const QChar c : QStringLiteral("a b中~!"))
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("ab~!"));
    // Tab still leaves the box: it moves the focus, it types nothing.
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(edit->text(), QStringLiteral("ab~!"));
    EXPECT_FALSE(edit->hasFocus());
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("ab~"));
    // Delete deletes, even where the platform gives it a control character.
    edit->setCursorPosition(0);
    // PasswordKeyAccepted rejects 0x7f (see the table below), yet Delete must still remove the
    // character after the cursor: at position 0, "ab~" becomes "b~".
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_Delete, QString(QChar(0x7f)), Qt::NoModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("b~"));
    // Pasted text is held to the same characters.
    edit->clear();
    // insert bypasses key events. The whole "with space" is refused rather than filtered down to
    // "withspace".
    edit->insert(QStringLiteral("with space"));
    EXPECT_EQ(edit->text(), QString());
    login->close();
}

TEST_F(LoginTest, RetryAfterAWrongPasswordReplacesItAndCtrlASelectsAll)
{
    // Fails first with "pa5". Typing "pa55" afterwards must give exactly "pa55", so the old text
    // does not survive the retry.
    Fill(1, 1, "pa5");
    ClickLogin();
    EXPECT_EQ(dialogs->messages(), QStringList{"登录密码错误。"});
    auto *edit = Control<QLineEdit>("edt_LoginPassword");
    edit->setFocus();
    QTest::keyClicks(edit, "pa55");
    EXPECT_EQ(edit->text(), QStringLiteral("pa55"));

    // Ctrl+A still selects all, even though the key filter rejects control characters.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("pa55"));
    QTest::keyClicks(edit, "x");
    EXPECT_EQ(edit->text(), QStringLiteral("x"));
    login->close();
}

TEST(PasswordKey, AcceptsBackspaceAndPrintableAsciiOnly)
{
    // Backspace and printable ASCII from '!' to '~' pass. Space, tab, CR, 0x7f, another control
    // character, a CJK ideograph and a fullwidth form are refused.
    const struct {
        QChar c;
        bool accepted;
    } cases[] = {
        {QChar(0x08), true}, {QChar('!'), true}, {QChar('~'), true}, {QChar('a'), true}, {QChar('\''), true},
        {QChar(' '), false}, {QChar('\t'), false}, {QChar('\r'), false}, {QChar(0x7f), false},
        {QChar(0x16), false}, {QChar(0x4e2d), false}, {QChar(0xff01), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PasswordKeyAccepted(c.c), c.accepted) << "U+" << std::hex << int(c.c.unicode());
}

TEST_F(LoginTest, OpeningTheWindowSetsTheLoginMonthAndRewritesTheDesktopShortcut)
{
    // The period spans the first to the last day of the fixed clock's month, written as yyyyMMdd.
    EXPECT_EQ(session().PeriodStart, QStringLiteral("20260301"));
    EXPECT_EQ(session().PeriodEnd, QStringLiteral("20260331"));

    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // HOME was moved by RunWindowTests; this guard stops the test before it writes anywhere else.
    ASSERT_TRUE(desktop.startsWith(QDir::homePath())) << "tests must not write to the real desktop";
    const QString link = desktop + "/Vurerirer.desktop";
    QFile file(link);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
    file.write("stale");
    file.close();
    login->close();
    // The old window is closed first; the assignment destroys it after the new window is built,
    // and building the new one rewrites the stale file.
    login = std::make_unique<Tfrmlogin>(); // a re-login opens the window again
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("Exec=\"" + QCoreApplication::applicationFilePath() + "\"\n"));
    EXPECT_TRUE(text.contains("Path=" + QCoreApplication::applicationDirPath() + "\n"));
    EXPECT_TRUE(QFileInfo(link).isExecutable());
}

TEST(DesktopEntry, QuotesAnExecutablePathWithSpecialCharacters)
{
    // Inside the quoted Exec value, '"' and '$' gain a backslash, backslashes are doubled, and
    // then every backslash is doubled once more; '%' becomes "%%". So "x" becomes \\"x\\" and a\b
    // becomes a\\\\b. Path only doubles backslashes.
    const QString text = DesktopEntryText(QStringLiteral("/opt/车购税 \"x\"/$HOME/a\\b%/Vurerirer"),
                                          QStringLiteral("/opt/车购税 \"x\"/$HOME/a\\b%"));
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=\"/opt/车购税 \\\\\"x\\\\\"/\\\\$HOME/a\\\\\\\\b%%/Vurerirer\"\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Path=/opt/车购税 \"x\"/$HOME/a\\\\b%\n"))) << text.toStdString();
}

TEST_F(LoginTest, RegistrationReturnsToTheWindowWithoutReloadingTheAccounts)
{
    QWidget *openedOver = nullptr;
    // The opener stands in for registration: it records its parent window and inserts a new
    // account.
    SetRegistrationOpener([&](QWidget *loginWindow) {
        openedOver = loginWindow;
        AddAccount("1", "110101198512120044", HashPassword("new"), "", "");
    });
    auto *accounts = Control<QComboBox>("cbb_IDNum");
    Control<QComboBox>("cbb_IDType")->setCurrentIndex(1);
    ASSERT_EQ(accounts->count(), 2);
    QTest::mouseClick(Control<QWidget>("btn_Reg"), Qt::LeftButton);
    // Puts back the empty opener so later tests do not run this lambda.
    SetRegistrationOpener({});
    EXPECT_EQ(openedOver, login.get());
    EXPECT_TRUE(login->isVisible());
    // The placeholder plus kPersonId; the new account is not listed until the kind is chosen
    // again.
    EXPECT_EQ(accounts->count(), 2);
    // Choosing the kind again lists the new account.
    Control<QComboBox>("cbb_IDType")->setCurrentIndex(0);
    Control<QComboBox>("cbb_IDType")->setCurrentIndex(1);
    EXPECT_EQ(accounts->count(), 3);
    login->close();
}

TEST_F(LoginTest, ClosePictureCancelsAndLeavesTheSessionAsItWas)
{
    session().NSRSBH = "PREVIOUS";
    Fill(1, 1, "pa55");
    // The close picture rejects the dialog, even though a correct password was filled in.
    QTest::mouseClick(Control<QWidget>("img_Close"), Qt::LeftButton);
    EXPECT_FALSE(login->isVisible());
    EXPECT_EQ(login->result(), int(QDialog::Rejected));
    EXPECT_EQ(session().NSRSBH, QStringLiteral("PREVIOUS"));
}

} // namespace
} // namespace vpt::test
