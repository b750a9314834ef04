// The downloaded tax rows: every column through the one mapping, downloads
// that replace only their own account's rows of their own state, all or
// nothing, the ticket written on one row, and the paid-tax search; on the
// embedded database and on a shared PostgreSQL server.
#include "query/payment/TaxRecordStore.h"

#include "exchange/testing/SeedIdentities.h"
#include "store/testing/BackendTest.h"

#include <gtest/gtest.h>

using namespace vpt;

namespace {

// Two accounts of one workstation: a dealer and a buyer of his, logged in
// himself; and the dealer's other buyer.
const QString kDealer = QString::fromUtf8(seed::kFullProcessDealer.nsrsbh);
const QString kOtherAccount = QString::fromUtf8(seed::kRegisteredPerson.sfzjhm);
const QString kBuyer = QString::fromUtf8(seed::kRegisteredPerson.sfzjhm);
const QString kOtherBuyer = QString::fromUtf8(seed::kOtherRegisteredPerson.sfzjhm);

// A row whose every column holds a value of its own (a quote among them),
// so that a column written from or read into the wrong field shows.
TWjsxx Row(const QString &user, const QString &buyer, const QString &vin, TaxState state)
{
    TWjsxx row;
    for (const TaxRecordColumn &c : TaxRecordColumns())
        row.*c.field = QString::fromLatin1(c.name).toLower() + QStringLiteral("'") + vin;
    row.usernsrsbh = user;
    row.nsrsbh = buyer;
    row.clsbdm = vin;
    row.kkzt = state == TaxState::Paid ? QStringLiteral("2") : QStringLiteral("1");
    return row;
}

class TaxRecordStore : public BackendTest {
protected:
    void SetUp() override
    {
        BackendTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // Two accounts of the workstation, both with rows of the same buyer.
        ASSERT_TRUE(ReplaceTaxRecords(TaxState::Unpaid, {kDealer, {}},
                                      {Row(kDealer, kBuyer, "VIN-A1", TaxState::Unpaid),
                                       Row(kDealer, kOtherBuyer, "VIN-A2", TaxState::Unpaid)}));
        ASSERT_TRUE(ReplaceTaxRecords(TaxState::Paid, {kDealer, {}}, {Row(kDealer, kBuyer, "VIN-A3", TaxState::Paid)}));
        ASSERT_TRUE(ReplaceTaxRecords(TaxState::Unpaid, {kOtherAccount, {}},
                                      {Row(kOtherAccount, kBuyer, "VIN-B1", TaxState::Unpaid)}));
    }

    // Vehicles and IDs of the rows in scope.
    static QStringList Vins(TaxState state, const TaxRecordScope &scope)
    {
        QStringList vins;
        for (const TWjsxx &row : LoadTaxRecords(state, scope).value_or(QList<TWjsxx>()))
            vins << row.clsbdm;
        return vins;
    }
    static QList<int> Ids(TaxState state, const TaxRecordScope &scope)
    {
        QList<int> ids;
        for (const TWjsxx &row : LoadTaxRecords(state, scope).value_or(QList<TWjsxx>()))
            ids << row.ID;
        return ids;
    }
};

TEST_P(TaxRecordStore, EveryColumnIsStoredAndReadBackIntoItsOwnField)
{
    const TWjsxx written = Row(kDealer, kBuyer, "VIN-A1", TaxState::Unpaid);
    const QList<TWjsxx> rows = LoadTaxRecords(TaxState::Unpaid, {kDealer, kBuyer}).value();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_GT(rows[0].ID, 0);
    for (const TaxRecordColumn &c : TaxRecordColumns())
        EXPECT_EQ(rows[0].*c.field, written.*c.field) << c.name;
}

TEST_P(TaxRecordStore, ADownloadReplacesOnlyItsAccountsRowsOfItsStateAndBuyer)
{
    const QList<int> otherAccount = Ids(TaxState::Unpaid, {kOtherAccount, {}});
    const QList<int> paid = Ids(TaxState::Paid, {kDealer, {}});

    // One buyer: the account's other buyer keeps its row.
    ASSERT_TRUE(ReplaceTaxRecords(TaxState::Unpaid, {kDealer, kBuyer},
                                  {Row(kDealer, kBuyer, "VIN-N1", TaxState::Unpaid),
                                   Row(kDealer, kBuyer, "VIN-N2", TaxState::Unpaid)}));
    EXPECT_EQ(Vins(TaxState::Unpaid, {kDealer, {}}), QStringList({"VIN-A2", "VIN-N1", "VIN-N2"}));
    EXPECT_EQ(Vins(TaxState::Unpaid, {kDealer, kBuyer}), QStringList({"VIN-N1", "VIN-N2"}));

    // All buyers of the account: the other account's row of the same buyer,
    // and the account's paid rows, stay as they were.
    ASSERT_TRUE(ReplaceTaxRecords(TaxState::Unpaid, {kDealer, {}}, {Row(kDealer, kOtherBuyer, "VIN-N3", TaxState::Unpaid)}));
    EXPECT_EQ(Vins(TaxState::Unpaid, {kDealer, {}}), QStringList({"VIN-N3"}));
    EXPECT_EQ(Ids(TaxState::Unpaid, {kOtherAccount, {}}), otherAccount);
    EXPECT_EQ(Ids(TaxState::Paid, {kDealer, {}}), paid);
    EXPECT_EQ(Vins(TaxState::Unpaid, {kOtherAccount, kBuyer}), QStringList({"VIN-B1"}));

    // A row the answer gave for another account or state is stored as the
    // scope's own.
    ASSERT_TRUE(ReplaceTaxRecords(TaxState::Paid, {kDealer, kOtherBuyer},
                                  {Row(kOtherAccount, kOtherBuyer, "VIN-N4", TaxState::Unpaid)}));
    EXPECT_EQ(Vins(TaxState::Paid, {kDealer, kOtherBuyer}), QStringList({"VIN-N4"}));
    EXPECT_EQ(Vins(TaxState::Unpaid, {kOtherAccount, {}}), QStringList({"VIN-B1"}));
}

TEST_P(TaxRecordStore, AFailureInTheMiddleKeepsEveryEarlierRow)
{
    if (GetParam() == Backend::SQLite) {
        Exec(QStringLiteral("CREATE TRIGGER refuse_broken BEFORE INSERT ON cgs_kk WHEN NEW.clsbdm = 'BROKEN' "
                            "BEGIN SELECT RAISE(ABORT, 'injected failure'); END"));
    } else {
        Exec(QStringLiteral("CREATE FUNCTION refuse_broken() RETURNS trigger LANGUAGE plpgsql AS "
                            "$$ BEGIN RAISE EXCEPTION 'injected failure'; END $$"));
        Exec(QStringLiteral("CREATE TRIGGER refuse_broken BEFORE INSERT ON cgs_kk FOR EACH ROW "
                            "WHEN (NEW.clsbdm = 'BROKEN') EXECUTE FUNCTION refuse_broken()"));
    }
    const QList<int> before = Ids(TaxState::Unpaid, {kDealer, {}});
    EXPECT_FALSE(ReplaceTaxRecords(TaxState::Unpaid, {kDealer, {}},
                                   {Row(kDealer, kBuyer, "VIN-N1", TaxState::Unpaid),
                                    Row(kDealer, kBuyer, "BROKEN", TaxState::Unpaid)}));
    EXPECT_EQ(Ids(TaxState::Unpaid, {kDealer, {}}), before);
    EXPECT_EQ(Vins(TaxState::Unpaid, {kDealer, {}}), QStringList({"VIN-A1", "VIN-A2"}));
    // The connection is usable again afterwards.
    EXPECT_TRUE(ReplaceTaxRecords(TaxState::Unpaid, {kDealer, {}}, {Row(kDealer, kBuyer, "VIN-N1", TaxState::Unpaid)}));
}

TEST_P(TaxRecordStore, ATicketIsWrittenOnItsOwnRowOnly)
{
    const QList<TWjsxx> before = LoadTaxRecords(TaxState::Unpaid, {kDealer, {}}).value();
    ASSERT_EQ(before.size(), 2);
    ASSERT_TRUE(RecordPaymentTicket(kDealer, before[0].ID, QStringLiteral("3202503150001"), QStringLiteral("2025-03-15")));
    // Not a row of this account: nothing is written.
    const int foreign = Ids(TaxState::Unpaid, {kOtherAccount, {}}).value(0);
    EXPECT_FALSE(RecordPaymentTicket(kDealer, foreign, QStringLiteral("3202503150002"), QStringLiteral("2025-03-15")));

    const QList<TWjsxx> after = LoadTaxRecords(TaxState::Unpaid, {kDealer, {}}).value();
    EXPECT_EQ(after[0].sphm, QStringLiteral("3202503150001"));
    EXPECT_EQ(after[0].SQJKRQ, QStringLiteral("2025-03-15"));
    EXPECT_EQ(after[1].sphm, before[1].sphm);
    EXPECT_EQ(after[1].SQJKRQ, before[1].SQJKRQ);
    EXPECT_EQ(LoadTaxRecords(TaxState::Unpaid, {kOtherAccount, {}}).value().value(0).sphm, QStringLiteral("sphm'VIN-B1"));
}

TEST_P(TaxRecordStore, PaidSearchFindsTheAccountsPaidRowsByNameAndVehicle)
{
    const QString searcher = QString::fromUtf8(seed::kPlainDealer.nsrsbh);
    QList<TWjsxx> rows;
    for (const auto &[name, vin] : {std::pair{"张伟", "LZX0YKRB8TH101505"}, std::pair{"张伟伟", "LZX196AF5TE100112"},
                                    std::pair{"100%张伟", "LHA3PS936SD100861"}, std::pair{"李_娜", "WBA6LG93XSA101029"},
                                    std::pair{"李某娜", "LTK4YKAK1T1101498"}, std::pair{"Li Na", "LTK7FXCF1TH100889"}}) {
        TWjsxx row = Row(searcher, kBuyer, QString::fromLatin1(vin), TaxState::Paid);
        row.nsrmc = QString::fromUtf8(name);
        rows << row;
    }
    ASSERT_TRUE(ReplaceTaxRecords(TaxState::Paid, {searcher, {}}, rows));
    // An unpaid row of the same name never shows (nor do the other accounts' rows).
    TWjsxx unpaid = Row(searcher, kBuyer, "LZX293WAXR3100434", TaxState::Unpaid);
    unpaid.nsrmc = QStringLiteral("张伟");
    ASSERT_TRUE(ReplaceTaxRecords(TaxState::Unpaid, {searcher, {}}, {unpaid}));

    const struct {
        const char *label;
        QString name, vin;
        QStringList found;
    } cases[] = {
        {"no condition", {}, {}, {"张伟", "张伟伟", "100%张伟", "李_娜", "李某娜", "Li Na"}},
        {"name anywhere, spaces trimmed", QStringLiteral(" 张伟 "), {}, {"张伟", "张伟伟", "100%张伟"}},
        {"a percent sign is no wildcard", QStringLiteral("0%张"), {}, {"100%张伟"}},
        {"an underscore is no wildcard", QStringLiteral("李_"), {}, {"李_娜"}},
        {"letters in any case", QStringLiteral("li n"), {}, {"Li Na"}},
        {"vehicle", {}, QStringLiteral("LZX196AF5TE100112"), {"张伟伟"}},
        {"name and vehicle must both match", QStringLiteral("张"), QStringLiteral("WBA6LG93XSA101029"), {}},
    };
    for (const auto &c : cases) {
        QStringList found;
        for (const TWjsxx &row : FindPaidTax(searcher, c.name, c.vin).value_or(QList<TWjsxx>()))
            found << row.nsrmc;
        EXPECT_EQ(found, c.found) << c.label;
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, TaxRecordStore, testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         BackendInstanceName);

} // namespace
