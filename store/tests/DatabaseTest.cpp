/*
 * Tests the store's database layer against SQLite and a PostgreSQL server: statements, query
 * objects, transactions, schema creation and upgrade, and the quick check of a local file.
 * StoreDatabaseTest points the global connection string at a fresh SQLite file or a per-test
 * PostgreSQL schema. Admin opens a second connection beside the store's to create, alter or
 * inspect the database directly. DatabaseTest runs each case once per backend, while the other
 * fixtures cover broken connections, read-only and locked files, dropped server sessions and
 * damaged files. Failures are observed through logEntries and dialogs_ from the test base.
 */
#include "TestSupport.h"

#include "store/db/Database.h"
#include "store/db/Schema.h"
#include "store/util/Folders.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace vpt {
namespace {

enum class Backend { SQLite, PostgreSQL };

// gtest finds PrintTo by argument lookup and uses it to print a Backend in failure messages.
void PrintTo(Backend backend, std::ostream *out)
{
    *out << (backend == Backend::SQLite ? "SQLite" : "PostgreSQL");
}

// The PostgreSQL server of the test run; the tests fail without it.
QString postgresConnectionString()
{
    // An empty result means the variable is unset; callers assert on that.
    const QString info = qEnvironmentVariable("VPT_PG_CONNINFO");
    return info.isEmpty() ? QString() : QStringLiteral("DRIVER=QPSQL;") + info;
}

// A connection of the test's own, beside the store's, to set up and inspect
// the database behind the store's back.
class Admin {
public:
    // `schema`, when given, becomes the search path (PostgreSQL).
    explicit Admin(const QString &connectionString, const QString &schema = QString())
    {
        // Splits KEY=VALUE items on ';', upper-casing and trimming keys and trimming values. An
        // item without '=' gives eq = -1, so left(-1) makes the whole item the key and mid(0) the
        // whole item the value. Only DRIVER, DATABASE, HOST, PORT and USER are read; OPTIONS and
        // the rest are ignored.
        QHash<QString, QString> items;
        for (const QString &item : connectionString.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const qsizetype eq = item.indexOf(QLatin1Char('='));
            items.insert(item.left(eq).trimmed().toUpper(), item.mid(eq + 1).trimmed());
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(items.value(QStringLiteral("DRIVER")), kName);
        db.setDatabaseName(items.value(QStringLiteral("DATABASE")));
        db.setHostName(items.value(QStringLiteral("HOST")));
        // A missing PORT becomes -1, which makes Qt use the driver's default port.
        db.setPort(items.value(QStringLiteral("PORT"), QStringLiteral("-1")).toInt());
        db.setUserName(items.value(QStringLiteral("USER")));
        ok_ = db.open();
        // With the search path set, unqualified table names resolve in the test's schema, the same
        // one the store uses.
        if (ok_ && !schema.isEmpty())
            ok_ = exec(QStringLiteral("SET search_path TO ") + schema).isEmpty();
    }
    ~Admin()
    {
        // The temporary handle is gone before removeDatabase runs, so Qt does not find the
        // connection still in use.
        QSqlDatabase::database(kName, false).close();
        QSqlDatabase::removeDatabase(kName);
    }
    bool isOpen() const { return ok_; }
    QString exec(const QString &statement)
    {
        QSqlQuery q(QSqlDatabase::database(kName, false));
        return q.exec(statement) ? QString() : q.lastError().text();
    }

private:
    // Every Admin registers under this one name, so the tests create them one at a time; the
    // upgrade test also looks the connection up by this literal.
    static constexpr const char *kName = "vpt-test-admin";
    bool ok_ = false;
};

class StoreDatabaseTest : public test::AppDirTest {
protected:
    void useBackend(Backend backend)
    {
        // Closes any store connection first, so the new string takes effect on the next statement.
        CloseDatabases();
        if (backend == Backend::SQLite) {
            connection_ = QStringLiteral("DRIVER=QSQLITE;DATABASE=") + path(QStringLiteral("Data/test.db"));
        } else {
            // Each test gets a schema of its own, so test programs may run
            // side by side on the one server.
            const QString server = postgresConnectionString();
            ASSERT_FALSE(server.isEmpty())
                << "VPT_PG_CONNINFO is not set: run the tests under scripts/with-postgres.sh";
            static int serial = 0;
            // For example, the third PostgreSQL test of process 4120 gets schema t4120_3; the
            // counter separates tests within a program and the pid separates programs.
            schema_ = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
            Admin admin(server);
            ASSERT_TRUE(admin.isOpen());
            ASSERT_EQ(admin.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema_)), QString());
            ASSERT_EQ(admin.exec(QStringLiteral("CREATE SCHEMA ") + schema_), QString());
            // The schema name also becomes the session's application_name, so
            // DroppedPostgresConnectionFailsOnceThenReconnects can find and end this session in
            // pg_stat_activity.
            connection_ = server + QStringLiteral(";OPTIONS={application_name=%1;options='-c search_path=%1'}")
                                       .arg(schema_);
        }
        SetConnectionString(connection_);
    }
    void TearDown() override
    {
        // The store's connection is closed and the string cleared before the schema is dropped
        // through a fresh admin connection to the server.
        CloseDatabases();
        SetConnectionString(QString());
        if (!schema_.isEmpty()) {
            Admin admin(postgresConnectionString());
            admin.exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema_));
        }
        AppDirTest::TearDown();
    }

    // Runs a statement that must succeed and returns its rows.
    SqlQuery must(const QString &statement, bool open = true)
    {
        SqlQuery q;
        // A failure marks the test failed but lets it go on; the caller gets whatever RunSql left
        // in the query. Tests pass open = false for statements that return no rows.
        EXPECT_TRUE(RunSql(statement, q, open)) << statement.toStdString() << ": "
                                                << q.lastError().toStdString();
        return q;
    }
    QStringList column(const QString &statement, const QString &field)
    {
        SqlQuery q = must(statement);
        QStringList values;
        // Reads the field from the current row onward until eof.
        for (; !q.eof(); q.next())
            values << q.fieldByName(field);
        return values;
    }

    QString connection_;
    QString schema_;  // PostgreSQL only
};

class DatabaseTest : public StoreDatabaseTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override
    {
        // Base SetUp runs first because useBackend builds paths with path().
        StoreDatabaseTest::SetUp();
        useBackend(GetParam());
    }
};

TEST_P(DatabaseTest, NewDatabaseHasEveryTable)
{
    // Each table's columns are compared in order and lowercased, because the backends report name
    // case differently: the key column comes first when the schema has one, then the declared
    // columns. Every table starts empty.
    for (const TableSchema &table : StoreTables()) {
        SqlQuery q = must(QStringLiteral("select * from ") + table.name);
        QStringList expected;
        if (!table.keyColumn.isEmpty())
            expected << table.keyColumn.toLower();
        for (const QString &c : table.columns)
            expected << c.toLower();
        QStringList actual = q.fieldNames();
        for (QString &c : actual)
            c = c.toLower();
        EXPECT_EQ(actual, expected) << table.name.toStdString();
        EXPECT_EQ(q.recordCount(), 0);
        EXPECT_TRUE(q.eof());
    }
    // Reading a fresh database logs nothing.
    EXPECT_EQ(logEntries(), QStringList());
}

TEST_P(DatabaseTest, QuotedValuesRoundTrip)
{
    // SqlQuote wraps the text in single quotes and doubles each quote inside it.
    EXPECT_EQ(SqlQuote(QStringLiteral("O'Brien")), QStringLiteral("'O''Brien'"));
    // Quotes, non-ASCII text, markup, backslashes, placeholder-like tokens, LIKE wildcards,
    // padding spaces, comment markers and a null string must all be stored and found by equality
    // unchanged.
    const QStringList values = {
        QStringLiteral("O'Brien"),       QStringLiteral("张三's 车行"), QStringLiteral("&<>\"&amp;"),
        QStringLiteral("a''b"),          QStringLiteral("'"),           QStringLiteral("C:\\dir\\x\\"),
        QStringLiteral(":name ? $1 @p"), QStringLiteral("100%_"),       QStringLiteral("  spaced  "),
        QStringLiteral("--"),            QStringLiteral("/* x */"),     QString()};
    for (int i = 0; i < values.size(); ++i) {
        const QString key = QStringLiteral("K%1").arg(i);
        must(QStringLiteral("insert into cgs_dlrxxb(nsrsbh,dlrmc,dlrdz,mrbz) values (") + SqlQuote(key)
                 + QLatin1Char(',') + SqlQuote(values[i]) + QLatin1Char(',') + SqlQuote(values[i])
                 + QStringLiteral(",'N')"),
             false);
    }
    for (int i = 0; i < values.size(); ++i) {
        SqlQuery q = must(QStringLiteral("Select * From cgs_dlrxxb Where nsrsbh = ")
                          + SqlQuote(QStringLiteral("K%1").arg(i)) + QStringLiteral(" and dlrmc = ")
                          + SqlQuote(values[i]));
        ASSERT_EQ(q.recordCount(), 1) << i;
        EXPECT_EQ(q.fieldByName(QStringLiteral("DLRMC")), values[i]);
        EXPECT_EQ(q.fieldByName(QStringLiteral("dlrdz")), values[i]);
    }
}

TEST_P(DatabaseTest, QueryObjectWalksRowsAsText)
{
    // Rows go in out of order, so Order by must sort them back to 1, 2, 3.
    for (const char *code : {"3", "1", "2"})
        must(QStringLiteral("insert into cgs_bsfwt(swjgdm,swjgmc,mrbs) values ('%1','大厅%1','0')")
                 .arg(QLatin1String(code)),
             false);
    SqlQuery q = must(QStringLiteral("Select * From cgs_bsfwt Order by swjgdm"));
    EXPECT_EQ(q.recordCount(), 3);
    QStringList names;
    for (; !q.eof(); q.next()) {
        names << q.fieldByName(QStringLiteral("SWJGMC"));
        EXPECT_FALSE(q.fieldByName(QStringLiteral("id")).isEmpty());
        EXPECT_EQ(q.fieldByName(QStringLiteral("lxdh")), QString());   // never written
        // A field the table does not have reads as an empty string, not an error.
        EXPECT_EQ(q.fieldByName(QStringLiteral("nothere")), QString());
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("大厅1"), QStringLiteral("大厅2"), QStringLiteral("大厅3")}));
    // Stepping past the end stays at eof with empty fields; first() returns to row 1.
    q.next();
    EXPECT_TRUE(q.eof());
    EXPECT_EQ(q.fieldByName(QStringLiteral("swjgmc")), QString());
    q.first();
    EXPECT_EQ(q.fieldByName(QStringLiteral("swjgdm")), QStringLiteral("1"));

    // Running another statement on the same object replaces its rows.
    ASSERT_TRUE(RunSql(QStringLiteral("update cgs_bsfwt set mrbs='1' where swjgdm='2'"), q, false));
    // An update gives no row set, so the query is closed and empty, and rowsAffected counts the
    // one changed row.
    EXPECT_FALSE(q.isOpen());
    EXPECT_EQ(q.recordCount(), 0);
    EXPECT_EQ(q.rowsAffected(), 1);
}

TEST_P(DatabaseTest, JetDeleteStarDeletesOnlyTheMatchingRows)
{
    must(QStringLiteral("insert into cgs_fpdm(nsrsbh,fpdm) values ('A','111111111111')"), false);
    must(QStringLiteral("insert into cgs_fpdm(nsrsbh,fpdm) values ('B','222222222222')"), false);
    // The Jet form delete * must be accepted on both backends and limited by its where clause.
    must(QStringLiteral("delete * from cgs_fpdm where nsrsbh=") + SqlQuote(QStringLiteral("A")), false);
    EXPECT_EQ(column(QStringLiteral("select * from cgs_fpdm"), QStringLiteral("nsrsbh")),
              QStringList{QStringLiteral("B")});
    EXPECT_EQ(logEntries(), QStringList());
}

// The list windows search names with LIKE, which the Jet dialect compares
// without regard to letter case; a word "like" inside a value is no keyword.
TEST_P(DatabaseTest, LikeSearchIgnoresLetterCaseAndLeavesValuesAlone)
{
    const QString odd = QStringLiteral("Like 'like' LIKE");
    must(QStringLiteral("insert into cgs_dlrxxb(nsrsbh,dlrmc,dlrdz,mrbz) values ('A','BMW 4S店',")
             + SqlQuote(odd) + QStringLiteral(",'Y')"),
         false);
    // A second row under the same account gives every case a row to leave out.
    must(QStringLiteral("insert into cgs_dlrxxb(nsrsbh,dlrmc,dlrdz,mrbz) values ('A','奔驰车行','x','N')"), false);
    const struct {
        QString condition;
        QStringList names;
    } cases[] = {
        {QStringLiteral("dlrmc like ") + SqlQuote(QStringLiteral("%bmw%")), {QStringLiteral("BMW 4S店")}},
        {QStringLiteral("dlrmc LIKE ") + SqlQuote(QStringLiteral("%4s店%")), {QStringLiteral("BMW 4S店")}},
        {QStringLiteral("dlrmc like ") + SqlQuote(QStringLiteral("%车行%")), {QStringLiteral("奔驰车行")}},
        {QStringLiteral("dlrmc not like ") + SqlQuote(QStringLiteral("%Bmw%")), {QStringLiteral("奔驰车行")}},
        {QStringLiteral("dlrdz = ") + SqlQuote(odd), {QStringLiteral("BMW 4S店")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(column(QStringLiteral("Select * From cgs_dlrxxb Where nsrsbh = 'A' and ") + c.condition,
                         QStringLiteral("dlrmc")),
                  c.names)
            << c.condition.toStdString();
    // Reading the odd value back by another column shows that it was stored as written.
    EXPECT_EQ(column(QStringLiteral("Select * From cgs_dlrxxb Where nsrsbh = 'A' and mrbz = 'Y'"),
                     QStringLiteral("dlrdz")),
              QStringList{odd});
    EXPECT_EQ(logEntries(), QStringList());
}

TEST_P(DatabaseTest, FailingStatementsReturnFalseAndLogOneEntryEach)
{
    // The bad statements are a missing table, a syntax error, a missing column and an unterminated
    // quote.
    const QStringList bad = {
        QStringLiteral("select * from cgs_missing"),
        QStringLiteral("selec * from cgs_kk"),
        QStringLiteral("insert into cgs_fpdm(nope) values ('1')"),
        QStringLiteral("insert into cgs_fpdm(nsrsbh) values ('unterminated)"),
    };
    for (int i = 0; i < bad.size(); ++i) {
        SqlQuery q;
        EXPECT_FALSE(RunSql(bad[i], q, true)) << bad[i].toStdString();
        EXPECT_FALSE(q.isOpen());
        EXPECT_FALSE(q.lastError().isEmpty());
        const QStringList entries = logEntries();
        // Every failure adds exactly one log entry, and that entry quotes the failing statement.
        ASSERT_EQ(entries.size(), i + 1);
        EXPECT_TRUE(entries.last().contains(bad[i])) << entries.last().toStdString();
        // The connection is still good for the next statement.
        must(QStringLiteral("select * from cgs_fpdm"));
    }
}

TEST_P(DatabaseTest, UpgradeSchemaOnUpToDateDatabaseLogsThreeEntriesAndNothingElse)
{
    // Touches cgs_kk so the database exists with the current columns before the upgrade runs.
    must(QStringLiteral("select * from cgs_kk"));
    UpgradeSchema();
    const QStringList entries = logEntries();
    // On an up-to-date database, each of the three columns that the upgrade adds yields one log
    // entry in this order, and no dialog is shown.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_TRUE(entries[0].contains(QStringLiteral("FPXX_JDCHSJG")));
    EXPECT_TRUE(entries[1].contains(QStringLiteral("SQJKRQ")));
    EXPECT_TRUE(entries[2].contains(QStringLiteral("SFXYH")));
    EXPECT_EQ(dialogs_->messages(), QStringList());
    // The columns are usable afterwards; a value written to SFXYH reads back as '1'.
    must(QStringLiteral("insert into cgs_kk(usernsrsbh,SQJKRQ,SFXYH) values ('u','2026-03-15','1')"), false);
    EXPECT_EQ(column(QStringLiteral("select * from cgs_kk"), QStringLiteral("sfxyh")),
              QStringList{QStringLiteral("1")});
}

TEST_P(DatabaseTest, UpgradeSchemaAddsTheColumnsAnOlderDatabaseLacks)
{
    {
        if (GetParam() == Backend::SQLite)
            ForceFolders(path(QStringLiteral("Data")));
        // Builds the older layout directly: both tables are created from their current schema
        // minus the three newer columns, using statements for the admin connection's driver,
        // before the store touches the database.
        Admin admin(connection_, schema_);
        ASSERT_TRUE(admin.isOpen());
        for (const char *name : {"cgs_cgssbb", "cgs_kk"}) {
            TableSchema old = *FindTable(QLatin1String(name));
            old.columns.removeAll(QStringLiteral("FPXX_JDCHSJG"));
            old.columns.removeAll(QStringLiteral("SQJKRQ"));
            old.columns.removeAll(QStringLiteral("SFXYH"));
            for (const QString &statement : CreateTableStatements(old, QSqlDatabase::database(
                                                                           "vpt-test-admin", false)
                                                                           .driverName()))
                ASSERT_EQ(admin.exec(statement), QString());
        }
        // Older databases searched the declarations by account alone.
        ASSERT_EQ(admin.exec(QStringLiteral("DROP INDEX ix_cgs_cgssbb_nsrsbh_tbrq")), QString());
    }
    // The index is looked up in sqlite_master for SQLite, and in pg_indexes within the current
    // schema for PostgreSQL.
    const QString index = GetParam() == Backend::SQLite
        ? QStringLiteral("select name from sqlite_master where type = 'index' and name = 'ix_cgs_cgssbb_nsrsbh_tbrq'")
        : QStringLiteral("select indexname as name from pg_indexes where schemaname = current_schema() "
                         "and indexname = 'ix_cgs_cgssbb_nsrsbh_tbrq'");
    EXPECT_EQ(column(index, QStringLiteral("name")), QStringList());
    EXPECT_FALSE(must(QStringLiteral("select * from cgs_kk")).hasField(QStringLiteral("SQJKRQ")));
    // On the older layout the upgrade adds the missing columns and the index without logging
    // anything.
    UpgradeSchema();
    EXPECT_EQ(logEntries(), QStringList());
    EXPECT_EQ(column(index, QStringLiteral("name")), QStringList{QStringLiteral("ix_cgs_cgssbb_nsrsbh_tbrq")});
    EXPECT_TRUE(must(QStringLiteral("select * from cgs_kk")).hasField(QStringLiteral("SQJKRQ")));
    EXPECT_TRUE(must(QStringLiteral("select * from cgs_kk")).hasField(QStringLiteral("SFXYH")));
    EXPECT_TRUE(must(QStringLiteral("select * from cgs_cgssbb")).hasField(QStringLiteral("FPXX_JDCHSJG")));
}

TEST_P(DatabaseTest, TransactionKeepsTheOldRowsWhenAStepFails)
{
    const QString select = QStringLiteral("select * from cgs_fpdm where nsrsbh='A'");
    must(QStringLiteral("insert into cgs_fpdm(nsrsbh,fpdm) values ('A','111')"), false);
    {
        SqlTransaction transaction;
        ASSERT_TRUE(transaction.isActive());
        must(QStringLiteral("delete * from cgs_fpdm where nsrsbh='A'"), false);
        SqlQuery q;
        EXPECT_FALSE(RunSql(QStringLiteral("insert into cgs_fpdm(nsrsbh,nope) values ('A','222')"), q, false));
    }  // not committed: rolled back
    EXPECT_EQ(column(select, QStringLiteral("fpdm")), QStringList{QStringLiteral("111")});

    {
        SqlTransaction outer;
        must(QStringLiteral("delete * from cgs_fpdm where nsrsbh='A'"), false);
        {
            SqlTransaction inner;  // joins the outer one
            EXPECT_TRUE(inner.isActive());
            must(QStringLiteral("insert into cgs_fpdm(nsrsbh,fpdm) values ('A','333')"), false);
        }  // the inner rollback dooms the outer transaction
        // commit on the doomed outer transaction returns false, and the outer delete is undone as
        // well.
        EXPECT_FALSE(outer.commit());
    }
    EXPECT_EQ(column(select, QStringLiteral("fpdm")), QStringList{QStringLiteral("111")});

    {
        SqlTransaction transaction;
        must(QStringLiteral("delete * from cgs_fpdm where nsrsbh='A'"), false);
        must(QStringLiteral("insert into cgs_fpdm(nsrsbh,fpdm) values ('A','444')"), false);
        // Only an explicit commit keeps both the delete and the insert.
        EXPECT_TRUE(transaction.commit());
    }
    EXPECT_EQ(column(select, QStringLiteral("fpdm")), QStringList{QStringLiteral("444")});
}

TEST_P(DatabaseTest, SecretsStayOutOfTheLog)
{
    const QString secret = QStringLiteral("S3cret'密码");
    SqlQuery q;
    // Both statements fail on the unknown column nope, and each logs one entry; neither the
    // redacted form nor the bound-value form may let the secret into the log.
    EXPECT_FALSE(RunSql(QStringLiteral("update cgs_nsrjbxx set DLMM = ") + SqlQuote(secret)
                            + QStringLiteral(" where nope = 'x'"),
                        q, false, SqlLog::Redacted));
    EXPECT_FALSE(RunSql(QStringLiteral("update cgs_nsrjbxx set DLMM = ? where nope = ?"),
                        {secret, QStringLiteral("x")}, q, false));
    const QStringList entries = logEntries();
    ASSERT_EQ(entries.size(), 2);
    for (const QString &e : entries)
        EXPECT_FALSE(e.contains(QStringLiteral("S3cret"))) << e.toStdString();

    // Bound values store the text unchanged, colons and quotes included.
    const QString stored = QStringLiteral("pbkdf2-sha256$1$a:b$'c'");
    ASSERT_TRUE(RunSql(QStringLiteral("insert into cgs_nsrjbxx(NSRSF,NSRSBH,DLMM) values (?,?,?)"),
                       {QStringLiteral("1"), QStringLiteral("N1"), stored}, q, false));
    ASSERT_TRUE(RunSql(QStringLiteral("Select * From cgs_nsrjbxx Where NSRSBH = ?"), {QStringLiteral("N1")}, q,
                       true));
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName(QStringLiteral("DLMM")), stored);
}

// The generator names each instance after its backend, e.g.
// Drivers/DatabaseTest.QuotedValuesRoundTrip/SQLite.
INSTANTIATE_TEST_SUITE_P(Drivers, DatabaseTest,
                         ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         [](const auto &info) {
                             return info.param == Backend::SQLite ? std::string("SQLite")
                                                                  : std::string("PostgreSQL");
                         });

using BrokenConnectionTest = StoreDatabaseTest;

TEST_F(BrokenConnectionTest, EveryStatementFailsWithOneLogEntry)
{
    WriteTextFile(path(QStringLiteral("plainfile")), QByteArray("x"));
    // None of these connections can work: no string at all, an unknown driver, an empty SQLite
    // file name, a path that runs through a plain file, and a local server port with nothing
    // listening.
    const QStringList connections = {
        QString(),
        QStringLiteral("DRIVER=QNOPE;DATABASE=x"),
        QStringLiteral("DRIVER=QSQLITE;DATABASE="),
        QStringLiteral("DRIVER=QSQLITE;DATABASE=") + path(QStringLiteral("plainfile/sub/x.db")),
        QStringLiteral("DRIVER=QPSQL;HOST=127.0.0.1;PORT=1;DATABASE=x;USER=y"),
    };
    for (int i = 0; i < connections.size(); ++i) {
        SetConnectionString(connections[i]);
        SqlQuery q;
        EXPECT_FALSE(RunSql(QStringLiteral("select * from cgs_fpdm"), q, true)) << i;
        // Each connection adds two entries, one for the failed statement and one for the
        // transaction that cannot start; for i = 2 the counts reach 5 and then 6.
        EXPECT_EQ(logEntries().size(), 2 * i + 1) << i;
        SqlTransaction transaction;
        EXPECT_FALSE(transaction.isActive());
        EXPECT_EQ(logEntries().size(), 2 * i + 2) << i;
    }
}

TEST_F(StoreDatabaseTest, ReadOnlySqliteFileRefusesWrites)
{
    useBackend(Backend::SQLite);
    must(QStringLiteral("insert into cgs_fpdm(nsrsbh,fpdm) values ('A','1')"), false);
    CloseDatabases();
    // Reopens the same file read-only: reads still work, and a write fails with one log entry.
    SetConnectionString(connection_ + QStringLiteral(";OPTIONS=QSQLITE_OPEN_READONLY"));
    EXPECT_EQ(column(QStringLiteral("select * from cgs_fpdm"), QStringLiteral("fpdm")),
              QStringList{QStringLiteral("1")});
    SqlQuery q;
    EXPECT_FALSE(RunSql(QStringLiteral("insert into cgs_fpdm(nsrsbh,fpdm) values ('B','2')"), q, false));
    EXPECT_EQ(logEntries().size(), 1);
}

TEST_F(StoreDatabaseTest, LockedSqliteFileFailsWithoutHanging)
{
    useBackend(Backend::SQLite);
    must(QStringLiteral("select * from cgs_fpdm"));
    CloseDatabases();
    // A zero busy timeout makes the store fail at once instead of waiting for the lock that the
    // admin connection's exclusive transaction holds.
    SetConnectionString(connection_ + QStringLiteral(";OPTIONS=QSQLITE_BUSY_TIMEOUT=0"));
    Admin other(connection_);
    ASSERT_EQ(other.exec(QStringLiteral("BEGIN EXCLUSIVE")), QString());
    SqlQuery q;
    EXPECT_FALSE(RunSql(QStringLiteral("insert into cgs_fpdm(nsrsbh,fpdm) values ('B','2')"), q, false));
    EXPECT_EQ(logEntries().size(), 1);
    // Once the lock is released, the same insert succeeds.
    ASSERT_EQ(other.exec(QStringLiteral("ROLLBACK")), QString());
    must(QStringLiteral("insert into cgs_fpdm(nsrsbh,fpdm) values ('B','2')"), false);
}

TEST_F(StoreDatabaseTest, DroppedPostgresConnectionFailsOnceThenReconnects)
{
    useBackend(Backend::PostgreSQL);
    must(QStringLiteral("select * from cgs_fpdm"));
    {
        Admin admin(postgresConnectionString());
        // Ends the store's server session, found by the application_name that useBackend set.
        ASSERT_EQ(admin.exec(QStringLiteral("select pg_terminate_backend(pid) from pg_stat_activity "
                                            "where application_name = '%1'").arg(schema_)),
                  QString());
    }
    SqlQuery q;
    // The first statement after the drop fails and logs once; the next one succeeds on a new
    // connection.
    EXPECT_FALSE(RunSql(QStringLiteral("select * from cgs_fpdm"), q, true));
    EXPECT_EQ(logEntries().size(), 1);
    must(QStringLiteral("select * from cgs_fpdm"));
}


// The states the file can be in when the quick check runs.
enum class Stored { Missing, Healthy, DamagedPages, NotADatabase, ServerDatabase };

// label names the test instance, and damaged is the verdict the check must give.
struct QuickCheckCase {
    const char *label;
    Stored stored;
    bool damaged;
};

class QuickCheck : public StoreDatabaseTest, public ::testing::WithParamInterface<QuickCheckCase> {};

// Only a file whose pages do not hold together counts as damaged; it is
// copied byte for byte and itself left exactly as it was.
TEST_P(QuickCheck, FindsDamageAndKeepsACopy)
{
    const QuickCheckCase &c = GetParam();
    const QString file = path(QStringLiteral("Data/test.db"));
    QString connection = QStringLiteral("DRIVER=QSQLITE;DATABASE=") + file;
    // Data is created up front, so every case has the folder in which copies are searched.
    QDir().mkpath(path(QStringLiteral("Data")));
    switch (c.stored) {
    case Stored::Missing: break;
    case Stored::Healthy:
        useBackend(Backend::SQLite);
        must(QStringLiteral("insert into cgs_fpdm(nsrsbh,fpdm) values ('A','1')"), false);
        CloseDatabases();
        break;
    case Stored::DamagedPages: test::WriteDamagedDatabase(file); break;
    case Stored::NotADatabase: ASSERT_TRUE(WriteTextFile(file, QByteArray(8192, 'x'))); break;
    // A server connection whose DATABASE happens to be the file path; the check must not look at
    // the file.
    case Stored::ServerDatabase: connection = QStringLiteral("DRIVER=QPSQL;HOST=127.0.0.1;DATABASE=") + file; break;
    }
    // The bytes are taken before the check to prove that the check writes nothing to the file.
    const QByteArray before = ReadFileBytes(file);

    const DatabaseCheck check = CheckLocalDatabase(connection);
    EXPECT_EQ(check.damaged, c.damaged) << check.detail.toStdString();
    EXPECT_EQ(ReadFileBytes(file), before);
    // Copies are found by their .damaged- suffix in the Data folder.
    const QStringList copies = QDir(path(QStringLiteral("Data"))).entryList({QStringLiteral("*.damaged-*")}, QDir::Files);
    if (!c.damaged) {
        EXPECT_EQ(check.copy, QString());
        EXPECT_EQ(copies, QStringList());
        return;
    }
    EXPECT_EQ(check.file, QDir::toNativeSeparators(file));
    // The copy lies beside the file with a .damaged- suffix and a stamp, and it holds the original
    // bytes.
    EXPECT_EQ(check.copy, file + QStringLiteral(".damaged-20260315-090807"));
    EXPECT_EQ(ReadFileBytes(check.copy), before);
    EXPECT_FALSE(check.detail.isEmpty());
}

// Each case's label becomes the suffix of its test name.
INSTANTIATE_TEST_SUITE_P(Store, QuickCheck, ::testing::Values(
    QuickCheckCase{"FileNotCreatedYet", Stored::Missing, false},
    QuickCheckCase{"HealthyFile", Stored::Healthy, false},
    QuickCheckCase{"DamagedPages", Stored::DamagedPages, true},
    QuickCheckCase{"NotADatabase", Stored::NotADatabase, true},
    QuickCheckCase{"ServerDatabaseIsNotLookedAt", Stored::ServerDatabase, false}),
    [](const ::testing::TestParamInfo<QuickCheckCase> &info) { return std::string(info.param.label); });

} // namespace
} // namespace vpt
