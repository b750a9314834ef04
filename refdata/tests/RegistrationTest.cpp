// The registration windows driven as a user would, against a taxsandbox:
// the checks and where the focus goes, the account rows written (password
// as a hash that logs in), and the mends of the server answers that must
// not register anyone.
#include "app/session/LoginAccounts.h"
#include "app/session/SessionContext.h"
#include "refdata/registration/RegisterOnBehalf.h"
#include "refdata/registration/RegistrationStore.h"
#include "refdata/registration/Tfrm_nsrReg.h"
#include "refdata/registration/TfrmAgencyReg.h"
#include "refdata/registration/TfrmPersonReg.h"
#include "refdata/tests/RefdataFixture.h"
#include "store/db/Database.h"
#include "store/security/PasswordHash.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>

#include <functional>

namespace vpt::test {
namespace {

// Nine characters, so it passes the length check that the seven-character "Pa55w0r" fails.
const QString kPassword = QStringLiteral("Pa55w0rd!");
// A name for the person the server does not know yet (whoever registers
// chooses it).
const QString kNewPersonName = QStringLiteral("王芳");

// The person window filled with a valid registration of `number`.
void FillPerson(QWidget *w, const QString &number, const QString &name)
{
    // The document type and nationality keep the window's presets, and the refusal cases undo them
    // one at a time.
    Type(Control(w, "edt_Name"), name);
    Type(Control(w, "edt_IDNum"), number);
    Click(Control(w, "rb_Female"));
    Type(Control(w, "edt_LoginPassword"), kPassword);
    Type(Control(w, "edt_ConfirmPassword"), kPassword);
}

// Reads `column` of the cgs_nsrjbxx row that `where` selects, with `where` as raw SQL.
QString Stored(const QString &column, const QString &where)
{
    SqlQuery query;
    EXPECT_TRUE(RunSql(QStringLiteral("Select ") + column + QStringLiteral(" From cgs_nsrjbxx Where ") + where, query, true));
    return query.fieldByName(column);
}

// message is the one text expected, and focus is the object name of the control that should
// receive the focus.
struct PersonRefusal {
    const char *label;
    std::function<void(QWidget *)> spoil;   // undoes one entry of the filled window
    QString message;
    const char *focus;
};
void PrintTo(const PersonRefusal &c, std::ostream *os) { *os << c.label; }

class PersonRegistrationRefusal : public RefdataTest, public ::testing::WithParamInterface<PersonRefusal> {};

// Each case spoils one entry of an otherwise valid form; the window must stay open, show its one
// message, focus that field and write no row.
TEST_P(PersonRegistrationRefusal, ShowsItsMessageAtTheFieldAndSendsNothing)
{
    TfrmPersonReg window;
    window.show();
    FillPerson(&window, QString::fromLatin1(seed::kUnregisteredPerson.sfzjhm), kNewPersonName);
    dialogs->clear();
    GetParam().spoil(&window);
    Click(Control(&window, "btn_Confirm"));
    EXPECT_EQ(dialogs->messages(), QStringList{GetParam().message});
    ASSERT_NE(dialogs->lastFocus(), nullptr);
    EXPECT_EQ(dialogs->lastFocus()->objectName(), QString::fromLatin1(GetParam().focus));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(Rows("Select NSRSBH From cgs_nsrjbxx"), QStringList());
    window.close();
}

INSTANTIATE_TEST_SUITE_P(
    Checks, PersonRegistrationRefusal,
    ::testing::Values(
        PersonRefusal{"EmptyName", [](QWidget *w) { Control<QLineEdit>(w, "edt_Name")->clear(); },
                      QStringLiteral("纳税人姓名不能为空。"), "edt_Name"},
        PersonRefusal{"NoDocumentType", [](QWidget *w) { Control<QComboBox>(w, "cbb_IDType")->setCurrentIndex(0); },
                      QStringLiteral("请选择证件名称。"), "cbb_IDType"},
        PersonRefusal{"ResidentIdOf17", [](QWidget *w) { QTest::keyClick(Control(w, "edt_IDNum"), Qt::Key_Backspace); },
                      QStringLiteral("居民身份证长度为18位。"), "edt_IDNum"},
        PersonRefusal{"NoNationality", [](QWidget *w) { Control<QComboBox>(w, "cbb_Nation")->setCurrentIndex(0); },
                      QStringLiteral("请选择国家或地区。"), "cbb_Nation"},
        PersonRefusal{"BornTomorrow",
                      [](QWidget *w) { Control<QDateEdit>(w, "dtpckr__csrq")->setDate(QDate(2026, 3, 16)); },
                      QStringLiteral("出生日期不能大于系统时间。"), "dtpckr__csrq"},
        PersonRefusal{"ShortPassword",
                      [](QWidget *w) {
                          // Both boxes get the same seven characters, so only the length check can
                          // refuse them.
                          for (const char *name : {"edt_LoginPassword", "edt_ConfirmPassword"}) {
                              Control<QLineEdit>(w, name)->clear();
                              Type(Control(w, name), "Pa55w0r");
                          }
                      },
                      QStringLiteral("密码长度至少8位。"), "edt_LoginPassword"},
        PersonRefusal{"ConfirmationDiffers", [](QWidget *w) { Type(Control(w, "edt_ConfirmPassword"), "x"); },
                      QStringLiteral("两次输入的密码不一致。"), "edt_ConfirmPassword"},
        // A taxpayer number is 15 to 20 characters, and its box takes 20.
        PersonRefusal{"TaxpayerNumberOf21",
                      [](QWidget *w) {
                          // With the taxpayer number type, the box cuts a typed 21-character
                          // number to 20, as the next check confirms.
                          Choose(Control(w, "cbb_IDType"), QStringLiteral("纳税人识别号"));
                          auto *number = Control<QLineEdit>(w, "edt_IDNum");
                          number->clear();
                          Type(number, QStringLiteral("91350100M000100Y43AB9"));
                          EXPECT_EQ(number->text(), QStringLiteral("91350100M000100Y43AB"));
                          // setText puts in 13 characters, fewer than the 15 the check requires.
                          number->setText(QStringLiteral("91350100M0001"));
                      },
                      QStringLiteral("纳税人识别号必须为15~20位之间。"), "edt_IDNum"}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(RefdataTest, ResidentIdFillsTheBirthDateAndAnImpossibleDateIsReported)
{
    TfrmPersonReg window;
    window.show();
    auto *date = Control<QDateEdit>(&window, "dtpckr__csrq");
    // The birth date is taken from the date digits of the seed's resident ID.
    Type(Control(&window, "edt_IDNum"), QString::fromLatin1(seed::kUnregisteredPerson.sfzjhm));
    EXPECT_EQ(date->date(), QDate(1949, 12, 31));
    EXPECT_EQ(dialogs->messages(), QStringList());

    auto *number = Control<QLineEdit>(&window, "edt_IDNum");
    number->clear();
    // An impossible date in an ID number is reported, and the birth date shown before is kept.
    Type(number, QStringLiteral("110105199002300012")); // a thirtieth of February
    EXPECT_EQ(dialogs->messages(), QStringList{"请填写合法的身份证号码！"});
    EXPECT_EQ(date->date(), QDate(1949, 12, 31));
    window.close();
}

TEST_F(RefdataTest, PersonFoundByDocumentUnderAnotherNumberIsUpdatedWithTheNewPassword)
{
    const QString id = QString::fromLatin1(seed::kRegisteredPerson.sfzjhm);
    // An existing row with the same document number but a different NSRSBH.
    Exec("Insert into cgs_nsrjbxx (NSRSF, NSRSBH, SFZJHM, DJXH, DLMM, NSRMC) values "
         "('1', 'OLD-NUMBER', " + SqlQuote(id) + ", 'OLD', " + SqlQuote(HashPassword("old-secret")) + ", '旧名')");
    TNsrxx answer;
    answer.nsrsbh = id;
    answer.sfzjhm = id;
    answer.djxh = QStringLiteral("10111000000000001");
    answer.xm = QString::fromUtf8(seed::kRegisteredPerson.xm);
    // The answer is stored into that row: NSRSBH stays OLD-NUMBER, while DJXH, the name and the
    // password are replaced.
    EXPECT_EQ(StorePersonAnswer(answer, kPassword), StoreResult::Stored);
    EXPECT_EQ(Rows("Select NSRSBH, DJXH, NSRMC From cgs_nsrjbxx"),
              QStringList{"OLD-NUMBER|10111000000000001|" + answer.xm});
    EXPECT_TRUE(VerifyPassword(kPassword, Stored("DLMM", "NSRSBH = 'OLD-NUMBER'")));
}

class RegistrationAgainstSandbox : public SandboxTest {};

TEST_F(RegistrationAgainstSandbox, NaturalPersonRegistersByIdNumberAndLogsIn)
{
    const QString id = QString::fromLatin1(seed::kUnregisteredPerson.sfzjhm);
    TfrmPersonReg window;
    window.show();
    FillPerson(&window, id, kNewPersonName);
    dialogs->clear();
    Click(Control(&window, "btn_Confirm"));
    EXPECT_EQ(dialogs->messages(), QStringList{"注册成功。"});
    // A successful registration closes the window.
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(Rows("Select NSRSF, NSRSBH, SFZJLX, SFZJHM, NSRMC, GJHDQ, CSRQ, XB From cgs_nsrjbxx"),
              QStringList{"1|" + id + "|201|" + id + "|" + kNewPersonName + "|156|1949-12-31|2"});
    const QString stored = Stored("DLMM", "NSRSBH = " + SqlQuote(id));
    // The stored password is a hash and does not contain the plain text.
    EXPECT_TRUE(IsPasswordHash(stored)) << stored.toStdString();
    EXPECT_FALSE(stored.contains(kPassword));

    QStringList accounts;
    // The new account is listed for type "1", and the password typed at registration matches it.
    ASSERT_TRUE(LoadAccountNumbers("1", accounts));
    EXPECT_EQ(accounts, QStringList{id});
    AccountValues account;
    EXPECT_EQ(FindAccount(id, "1", kPassword, account), AccountMatch::Matched);
    EXPECT_FALSE(Stored("DJXH", "NSRSBH = " + SqlQuote(id)).isEmpty());
}

struct EnterpriseCase {
    const char *label;
    const char *number;
    const char *name;
    bool registers;
};
void PrintTo(const EnterpriseCase &c, std::ostream *os) { *os << c.label; }

class EnterpriseRegistration : public SandboxTest, public ::testing::WithParamInterface<EnterpriseCase> {};

// Choosing the taxpayer-number type disables the nationality box before the form is filled.
TEST_P(EnterpriseRegistration, StoresOnlyARegisteredTaxpayerOfTheTypedNumber)
{
    const EnterpriseCase &c = GetParam();
    TfrmPersonReg window;
    window.show();
    Choose(Control(&window, "cbb_IDType"), QStringLiteral("纳税人识别号"));
    EXPECT_FALSE(Control(&window, "cbb_Nation")->isEnabled());
    FillPerson(&window, QString::fromLatin1(c.number), QString::fromUtf8(c.name));
    dialogs->clear();
    Click(Control(&window, "btn_Confirm"));
    // A refusal shows the server's reason, whatever its wording.
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_EQ(dialogs->lastMessage() == QStringLiteral("注册成功。"), c.registers) << dialogs->lastMessage().toStdString();
    // A refusal leaves no row and keeps the window open; a success writes one row and closes the
    // window.
    EXPECT_EQ(Rows("Select NSRSBH From cgs_nsrjbxx").size(), c.registers ? 1 : 0);
    EXPECT_EQ(window.isVisible(), !c.registers);
    if (c.registers) {
        AccountValues account;
        EXPECT_EQ(FindAccount(QString::fromLatin1(c.number), "1", kPassword, account), AccountMatch::Matched);
        // The stored name is the one typed into the window.
        EXPECT_EQ(account.NSRMC, QString::fromUtf8(c.name));
    }
    window.close();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, EnterpriseRegistration,
    ::testing::Values(EnterpriseCase{"Registered", seed::kEnterprise.nsrsbh, seed::kEnterprise.nsrmc, true},
                      EnterpriseCase{"Unknown", seed::kUnknownEnterprise, "不存在的公司", false}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(RegistrationAgainstSandbox, DealerWithAWrongAuthorisationCodeKeepsTheEntriesForAnotherTry)
{
    const seed::Dealer &dealer = seed::kPlainDealer;
    TfrmAgencyReg window;
    window.show();
    Type(Control(&window, "edt_Nsrsbh"), QString::fromLatin1(dealer.nsrsbh));
    Type(Control(&window, "edt_Name"), QString::fromUtf8(dealer.nsrmc));
    Type(Control(&window, "edt_Password"), kPassword);
    Type(Control(&window, "edt_ConfirmPassword"), kPassword);
    Type(Control(&window, "edtsqm"), QStringLiteral("WRONG999"));
    // The box keeps the wrong code as typed, so it is this code, not the input, that the server
    // refuses.
    EXPECT_EQ(Control<QLineEdit>(&window, "edtsqm")->text(), QStringLiteral("WRONG999"));
    Click(Control(&window, "btn_Confirm"));
    ASSERT_EQ(dialogs->messages().size(), 1);
    EXPECT_NE(dialogs->lastMessage(), QStringLiteral("注册成功。"));
    // After the refusal the window stays open with its entries, so only the code has to be typed
    // again.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(Rows("Select NSRSBH From cgs_nsrjbxx"), QStringList());

    auto *code = Control<QLineEdit>(&window, "edtsqm");
    code->clear();
    Type(code, QString::fromLatin1(dealer.authCode));
    dialogs->clear();
    Click(Control(&window, "btn_Confirm"));
    EXPECT_EQ(dialogs->messages(), QStringList{"注册成功。"});
    EXPECT_FALSE(window.isVisible());
    // The plain dealer is stored with the full-process mark 'N'.
    EXPECT_EQ(Rows("Select NSRSF, NSRSBH, NSRMC, QLCBZ From cgs_nsrjbxx"),
              QStringList{QStringLiteral("2|%1|%2|N").arg(QString::fromLatin1(dealer.nsrsbh), QString::fromUtf8(dealer.nsrmc))});
}

TEST_F(RegistrationAgainstSandbox, BuyerRegisteredOnBehalfBecomesTheVerifiedBuyerAndKeepsAnExistingLogin)
{
    LogInAs("2", QString::fromLatin1(seed::kFullProcessDealer.nsrsbh));
    session().swjgdm = QStringLiteral("11101050000");
    session().sjrydm = QStringLiteral("11101050001");
    const QString id = QString::fromLatin1(seed::kUnregisteredPerson.sfzjhm);
    // Registered on this workstation before with a password of their own.
    Exec("Insert into cgs_nsrjbxx (NSRSF, NSRSBH, SFZJHM, DLMM) values ('1', " + SqlQuote(id) + ", " + SqlQuote(id) + ", "
         + SqlQuote(HashPassword("own-secret")) + ")");

    TNsrxx registered;
    // A marker value: if it survives, RegisterOnBehalf did not reset fields it does not fill.
    registered.reserved = 7;
    // Runs when the person window is shown modally: it checks the prefilled ID, type and birth
    // date, picks male and confirms, and closes the window if it stays open so that exec()
    // returns.
    WhenModalShown([&](QWidget *w) {
        EXPECT_EQ(Control<QLineEdit>(w, "edt_IDNum")->text(), id);
        EXPECT_EQ(Control<QComboBox>(w, "cbb_IDType")->currentText(), QStringLiteral("居民身份证"));
        EXPECT_EQ(Control<QDateEdit>(w, "dtpckr__csrq")->date(), QDate(1949, 12, 31));
        Click(Control(w, "rb_Male"));
        Click(Control(w, "btn_Confirm"));
        if (w->isVisible())
            w->close();
    });
    // The result is Accepted; the caller's TNsrxx and the session's verified buyer both receive
    // the registered person.
    EXPECT_EQ(RegisterOnBehalf(QStringLiteral("居民身份证"), id, kNewPersonName, QStringLiteral("N"), QString(), registered),
              int(QDialog::Accepted));
    EXPECT_EQ(dialogs->messages(), QStringList{"登记成功。"});
    EXPECT_EQ(registered.reserved, 7);
    EXPECT_EQ(registered.sfzjhm, id);
    EXPECT_EQ(registered.xm, kNewPersonName);
    EXPECT_FALSE(registered.djxh.isEmpty());
    EXPECT_EQ(session().VerifiedBuyer.nsrmc, kNewPersonName);
    EXPECT_EQ(session().VerifiedBuyer.djxh, registered.djxh);
    // The one row holds the new name, the male choice and the new DJXH, while the password check
    // below shows that the earlier login was kept.
    EXPECT_EQ(Rows("Select NSRMC, XB, DJXH From cgs_nsrjbxx"), QStringList{kNewPersonName + "|1|" + registered.djxh});
    EXPECT_TRUE(VerifyPassword("own-secret", Stored("DLMM", "NSRSBH = " + SqlQuote(id))));
}

TEST_F(RefdataTest, ChooserOpensTheDealerWindowByDefaultAndTheCloseButtonNothing)
{
    QStringList opened;
    // The inner handler is installed before the click, so it catches the chosen window, records
    // its object name and closes it.
    WhenModalShown([&](QWidget *chooser) {
        EXPECT_TRUE(Control<QRadioButton>(chooser, "rb_Agency")->isChecked());
        WhenModalShown([&](QWidget *chosen) {
            opened << chosen->objectName();
            chosen->close();
        });
        Click(Control(chooser, "btn_Confirm"));
    });
    OpenRegistration(nullptr);
    EXPECT_EQ(opened, QStringList{"TfrmAgencyReg"});

    // Closing the chooser with its close button opens no window, so the list stays as it was.
    WhenModalShown([&](QWidget *chooser) { Click(Control(chooser, "img_Close")); });
    OpenRegistration(nullptr);
    EXPECT_EQ(opened, QStringList{"TfrmAgencyReg"});
}

TEST_F(RefdataTest, EveryRegistrationControlCarriesItsCaptionAsAccessibleName)
{
    TfrmPersonReg person;
    TfrmAgencyReg dealer;
    for (QWidget *window : {static_cast<QWidget *>(&person), static_cast<QWidget *>(&dealer)}) {
        for (QWidget *control : window->findChildren<QWidget *>()) {
            // Only controls whose names start with one of these prefixes are checked; the static
            // expression is compiled once.
            static const QRegularExpression named(QStringLiteral("^(edt|cbb_|rb_|dtpckr|btn_)"));
            if (!named.match(control->objectName()).hasMatch())
                continue;
            EXPECT_FALSE(control->accessibleName().isEmpty()) << control->objectName().toStdString();
        }
    }
    EXPECT_EQ(Control(&person, "edt_LoginPassword")->accessibleName(), QStringLiteral("登录密码"));
    EXPECT_EQ(Control(&dealer, "edtsqm")->accessibleName(), QStringLiteral("授权码"));
}

} // namespace
} // namespace vpt::test
