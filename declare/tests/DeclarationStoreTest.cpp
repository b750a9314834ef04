// The declaration row: every column written and read back through the one
// mapping, the save and the filing with their lookup key and column rules,
// on the embedded database and on a shared PostgreSQL server.
#include "declare/record/DeclarationStore.h"

#include "store/AppDirectory.h"
#include "store/db/Database.h"
#include "store/testing/BackendTest.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vpt;

namespace {

// A fixed day, so the stored TBRQ and SBRQ strings can be compared exactly.
const QDate kToday(2026, 3, 15);
// A dealer owner; the person owner further down uses "1" in the same first place.
const DeclarationOwner kDealer{QStringLiteral("2"), QStringLiteral("911101057000000011"),
                               QStringLiteral("911101057000000011"), QStringLiteral("N")};

// A record whose every column holds a value of its own (a quote among them),
// so that a column written from or read into the wrong field shows.
TWssbxx Distinct(const QString &vin, const QString &tag)
{
    TWssbxx record;
    for (const DeclarationColumn &c : DeclarationColumns())
        record.*c.field = QString::fromLatin1(c.name).toLower() + QLatin1Char('\'') + tag;
    // The VIN replaces its tagged value because a save looks up an existing row by it.
    record.FSZL_CLSBDM = vin;
    return record;
}

class DeclarationStore : public BackendTest {
protected:
    // Reads every row in id order through the same RecordFromRow mapping the store uses.
    QList<TWssbxx> Rows()
    {
        QList<TWssbxx> rows;
        SqlQuery query;
        EXPECT_TRUE(RunSql(QStringLiteral("Select * From cgs_cgssbb Order By id"), query, true));
        for (; !query.eof(); query.next())
            rows << RecordFromRow(query);
        return rows;
    }
    // Returns the named column of the first row only, so callers use it while the table holds one
    // row.
    QString Column(const QString &column)
    {
        SqlQuery query;
        EXPECT_TRUE(RunSql(QStringLiteral("Select %1 From cgs_cgssbb").arg(column), query, true));
        return query.fieldByName(column);
    }
    // Records each question asked and gives the fixed answer, so a test can check whether a save
    // asked at all.
    static std::function<bool(const QString &)> Answer(bool yes, QStringList *asked)
    {
        return [yes, asked](const QString &question) {
            asked->append(question);
            return yes;
        };
    }
};

TEST_P(DeclarationStore, EveryColumnIsWrittenOnceAndReadBackIntoItsOwnField)
{
    const TWssbxx written = Distinct(QStringLiteral("LZX0YKRB8TH101505"), QStringLiteral("a"));
    QStringList asked;
    // Saved under the 2D-code kind, whose SBZL is checked below.
    ASSERT_EQ(SaveDeclaration(written, kDealer, KindOf(DeclarationWindow::TwoDCode), kToday, Answer(true, &asked)),
              RecordOutcome::Written);
    const QList<TWssbxx> rows = Rows();
    ASSERT_EQ(rows.size(), 1);
    for (const DeclarationColumn &c : DeclarationColumns()) {
        const QString name = QString::fromLatin1(c.name);
        // What a first save never writes, and what it sets itself.
        if (QStringList{"SBZGSM", "SBRQ", "JYLSH", "SLSWJGMC", "SLSWJGDM"}.contains(name))
            EXPECT_EQ(rows[0].*c.field, QString()) << c.name;
        else if (name == QLatin1String("SBZL"))
            EXPECT_EQ(rows[0].*c.field, QStringLiteral("4"));
        else if (name == QLatin1String("TBRQ"))
            EXPECT_EQ(rows[0].*c.field, QStringLiteral("2026-03-15"));
        else if (name != QLatin1String("SBZT"))
            EXPECT_EQ(rows[0].*c.field, written.*c.field) << c.name;
    }
    EXPECT_EQ(Column(QStringLiteral("SBZT")), QStringLiteral("1"));   // saved, found again as "未申报"
    EXPECT_EQ(Column(QStringLiteral("NSRSBH")), kDealer.nsrsbh);
    EXPECT_EQ(Column(QStringLiteral("QLCBZ")), QString());
    // A new VIN is written without any question.
    EXPECT_TRUE(asked.isEmpty());
}

TEST_P(DeclarationStore, SavingTheSameVehicleAgainAsksAndOverwritesTheOneRow)
{
    const QString vin = QStringLiteral("LZX0YKRB8TH101505");
    const DeclarationKind newCar = KindOf(DeclarationWindow::NewCar);
    QStringList asked;
    ASSERT_EQ(SaveDeclaration(Distinct(vin, QStringLiteral("first")), kDealer, newCar, kToday, Answer(true, &asked)),
              RecordOutcome::Written);
    ASSERT_EQ(Column(QStringLiteral("SBZT")), QStringLiteral("1"));

    // Declined: the first values stay.
    EXPECT_EQ(SaveDeclaration(Distinct(vin, QStringLiteral("second")), kDealer, newCar, kToday.addDays(1),
                              Answer(false, &asked)),
              RecordOutcome::Declined);
    EXPECT_EQ(Rows().value(0).FPXX_JDCHSJG, QStringLiteral("fpxx_jdchsjg'first"));

    // Confirmed: one row with the new values, the row's own columns kept.
    DeclarationOwner flagged = kDealer;
    flagged.qlcbz = QStringLiteral("Y");
    EXPECT_EQ(SaveDeclaration(Distinct(vin, QStringLiteral("third")), flagged, newCar, kToday.addDays(2),
                              Answer(true, &asked)),
              RecordOutcome::Written);
    // The question is asked once for each resave, whatever the answer.
    EXPECT_EQ(asked, QStringList(2, QStringLiteral("该车辆信息已存在，是否覆盖数据？")));
    const QList<TWssbxx> rows = Rows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].FPXX_JDCHSJG, QStringLiteral("fpxx_jdchsjg'third"));
    EXPECT_EQ(rows[0].GCR_NSRMC, QStringLiteral("gcr_nsrmc'third"));
    // TBRQ follows the day of the latest save: kToday plus two days.
    EXPECT_EQ(rows[0].TBRQ, QStringLiteral("2026-03-17"));
    EXPECT_EQ(rows[0].SBZT, QStringLiteral("1"));
    // The overwrite leaves this column as the first save wrote it.
    EXPECT_EQ(rows[0].FSZL_DZXXLX, QStringLiteral("fszl_dzxxlx'first"));
    // Resaving leaves SBZGSM empty.
    EXPECT_EQ(rows[0].SBZGSM, QString());
    EXPECT_EQ(Column(QStringLiteral("QLCBZ")), QStringLiteral("Y"));
}

TEST_P(DeclarationStore, FilingStoresTheAcceptedTextAndCurrentPriceAndThenRefusesSaving)
{
    const QString vin = QStringLiteral("LZX0YKRB8TH101505");
    const DeclarationKind newCar = KindOf(DeclarationWindow::NewCar);
    QStringList asked;
    ASSERT_EQ(SaveDeclaration(Distinct(vin, QStringLiteral("saved")), kDealer, newCar, kToday, Answer(true, &asked)),
              RecordOutcome::Written);
    TWssbxx filed = Distinct(vin, QStringLiteral("filed"));
    filed.FPXX_JDCHSJG = QStringLiteral("113000.00");
    // Files one day after the save, with the accepted text.
    ASSERT_EQ(RecordFiled(filed, kDealer, newCar, kToday.addDays(1), QStringLiteral("申报成功。")), RecordOutcome::Written);

    TWssbxx row = Rows().value(0);
    // Filing moves SBZT from "1" to "2" and sets both SBRQ and TBRQ to the filing day.
    EXPECT_EQ(row.SBZT, QStringLiteral("2"));
    EXPECT_EQ(row.SBRQ, QStringLiteral("2026-03-16"));
    EXPECT_EQ(row.TBRQ, QStringLiteral("2026-03-16"));
    EXPECT_EQ(row.SBZGSM, QStringLiteral("申报成功。"));
    EXPECT_EQ(row.FPXX_JDCHSJG, QStringLiteral("113000.00"));
    // Filing also leaves this column as the save wrote it.
    EXPECT_EQ(row.FSZL_DZXXLX, QStringLiteral("fszl_dzxxlx'saved"));

    // A filed row is refused at once: no question is asked and the row keeps its filed values.
    EXPECT_EQ(SaveDeclaration(Distinct(vin, QStringLiteral("later")), kDealer, newCar, kToday, Answer(true, &asked)),
              RecordOutcome::AlreadyFiled);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(Rows().value(0).GCR_NSRMC, QStringLiteral("gcr_nsrmc'filed"));
    EXPECT_EQ(RecordOutcomeMessage(RecordOutcome::AlreadyFiled), QStringLiteral("该车辆已经申报成功，不能修改。"));
}

TEST_P(DeclarationStore, FilingWithoutASavedRowInsertsItFiled)
{
    const DeclarationKind exempt = KindOf(DeclarationWindow::Exempt);
    // Filing with no saved row inserts one directly, for the exempt kind.
    ASSERT_EQ(RecordFiled(Distinct(QStringLiteral("LTK0Y19V1TH101421"), QStringLiteral("x")), kDealer, exempt, kToday,
                          QStringLiteral("申报成功。")),
              RecordOutcome::Written);
    const QList<TWssbxx> rows = Rows();
    ASSERT_EQ(rows.size(), 1);
    // The exempt kind stores SBZL "2", where the 2D-code kind above stored "4".
    EXPECT_EQ(rows[0].SBZL, QStringLiteral("2"));
    EXPECT_EQ(rows[0].SBZT, QStringLiteral("2"));
    EXPECT_EQ(rows[0].SBRQ, QStringLiteral("2026-03-15"));
    EXPECT_EQ(rows[0].TBRQ, QStringLiteral("2026-03-15"));
    // Blank even though Distinct filled it.
    EXPECT_EQ(rows[0].FPXX_JDCHSJG, QString());   // the exempt window has no price with tax
    // JYLSH stays blank on filing too.
    EXPECT_EQ(rows[0].JYLSH, QString());
}

TEST_P(DeclarationStore, TheKeySeparatesKindsAndAccountKindsAndFindsTheOwnerByEitherNumber)
{
    const QString vin = QStringLiteral("LZX0YKRB8TH101505");
    QStringList asked;
    const DeclarationOwner person{QStringLiteral("1"), kDealer.nsrsbh, QStringLiteral("110105198001010016"), {}};
    // The same VIN under a different kind or a different owner makes a new row without any
    // question, giving three rows.
    for (const auto &[owner, window] : {std::pair{kDealer, DeclarationWindow::NewCar}, std::pair{kDealer, DeclarationWindow::Exempt},
                                        std::pair{person, DeclarationWindow::NewCar}})
        ASSERT_EQ(SaveDeclaration(Distinct(vin, QStringLiteral("k")), owner, KindOf(window), kToday, Answer(true, &asked)),
                  RecordOutcome::Written);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(Rows().size(), 3);

    // The same person logged in with a number that only matches SFZJHM.
    const DeclarationOwner samePerson{QStringLiteral("1"), QStringLiteral("other"), person.sfzjhm, {}};
    // Starts as true to show that FindDeclaration clears the flag on success.
    bool failed = true;
    const std::optional<TWssbxx> found = FindDeclaration(samePerson, vin, QStringLiteral("1"), &failed);
    EXPECT_FALSE(failed);
    ASSERT_TRUE(found.has_value());
    // The person's save was the third, so its row is the third in id order.
    EXPECT_EQ(found->id, Rows().value(2).id);
}

TEST_P(DeclarationStore, ADatabaseFailureWritesNothingAndSaysSo)
{
    // Without the table every statement fails, for saving and filing alike.
    Exec(QStringLiteral("Drop table cgs_cgssbb"));
    QStringList asked;
    EXPECT_EQ(SaveDeclaration(Distinct(QStringLiteral("V"), {}), kDealer, KindOf(DeclarationWindow::NewCar), kToday,
                              Answer(true, &asked)),
              RecordOutcome::DatabaseFailed);
    EXPECT_EQ(RecordFiled(Distinct(QStringLiteral("V"), {}), kDealer, KindOf(DeclarationWindow::NewCar), kToday, {}),
              RecordOutcome::DatabaseFailed);
    EXPECT_EQ(RecordOutcomeMessage(RecordOutcome::DatabaseFailed), QStringLiteral("数据库连接失败。"));
}

// Each test runs once on SQLite and once on PostgreSQL, named by BackendInstanceName.
INSTANTIATE_TEST_SUITE_P(Backends, DeclarationStore, testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         BackendInstanceName);

} // namespace
