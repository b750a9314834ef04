/*
 * Tests loading the connection string through a connection component library copied into the
 * test's application directory. The cases are a missing component, one without the entry, a file
 * that is not a library, one that yields an empty string, and the real component reading a
 * connection file for SQLite or PostgreSQL. A last table-driven test checks which connection
 * strings count as a shared server database.
 */
#include "TestSupport.h"

#include "store/db/Database.h"

#include <QFile>

namespace vpt {
namespace {

class ConnectionStringTest : public test::AppDirTest {
protected:
    void TearDown() override
    {
        // Closing connections and clearing the global string keeps one test's connection from
        // leaking into the next.
        CloseDatabases();
        SetConnectionString(QString());
        AppDirTest::TearDown();
    }
    void installComponent(const char *built)
    {
        // Copies a component built in the build tree to the file name that the loader looks for in
        // the test directory.
        ASSERT_TRUE(QFile::copy(QString::fromUtf8(built), path(ConnectionComponentFileName())));
    }
    bool load(QString &out)
    {
        // Uses the overload that takes the connection file, directory and key explicitly and
        // writes into out, so a test can inspect out itself.
        return LoadConnectionString(path(QStringLiteral("Vurerirer.dbc")), appDirectory(),
                                    QString::fromLatin1(kConnectionKey), 0, out);
    }
};

TEST_F(ConnectionStringTest, MissingComponentIsFalseEvenWithOneElsewhere)
{
    // The build's application directory holds a working component; only the
    // given directory counts.
    ASSERT_TRUE(QFile::exists(QStringLiteral(VPT_REAL_COMPONENT)));
    WriteTextFile(path(QStringLiteral("Vurerirer.dbc")), QByteArray("[database]\ndriver=QSQLITE\nfile=x.db\n"));
    // The sentinel shows that a failed load leaves out untouched.
    QString out = QStringLiteral("unchanged");
    EXPECT_FALSE(load(out));
    EXPECT_EQ(out, QStringLiteral("unchanged"));
    // The no-argument overload fails the same way, and the global string stays empty.
    EXPECT_FALSE(LoadConnectionString());
    EXPECT_EQ(ConnectionString(), QString());
}

TEST_F(ConnectionStringTest, ComponentWithoutEntryIsFalse)
{
    installComponent(VPT_FAKE_NOENTRY);
    QString out;
    EXPECT_FALSE(load(out));
}

TEST_F(ConnectionStringTest, NotALibraryIsFalse)
{
    WriteTextFile(path(ConnectionComponentFileName()), QByteArray("not a library"));
    QString out;
    EXPECT_FALSE(load(out));
}

TEST_F(ConnectionStringTest, EmptyBufferGivesEmptyStringAndTheFirstStatementFailsLogged)
{
    installComponent(VPT_FAKE_EMPTY);
    // Loading succeeds even though the component gives back nothing; the failure only shows at the
    // first statement, which logs exactly one entry.
    ASSERT_TRUE(LoadConnectionString());
    EXPECT_EQ(ConnectionString(), QString());
    SqlQuery q;
    EXPECT_FALSE(RunSql(QStringLiteral("Select * From cgs_bsfwt"), q, true));
    EXPECT_EQ(logEntries().size(), 1);
}

TEST_F(ConnectionStringTest, RealComponentOpensTheSqliteFileOfTheConnectionFile)
{
    installComponent(VPT_REAL_COMPONENT);
    // CRLF line ends and a line starting with ';' before the section must both be accepted.
    WriteTextFile(path(QStringLiteral("Vurerirer.dbc")),
                  QByteArray("; local\r\n[database]\r\ndriver=QSQLITE\r\nfile=Data/Vurerirer.db\r\n"));
    ASSERT_TRUE(LoadConnectionString());
    // The relative file name in the connection file is resolved against the application directory.
    EXPECT_EQ(ConnectionString(),
              QStringLiteral("DRIVER=QSQLITE;DATABASE=") + path(QStringLiteral("Data/Vurerirer.db")));
    SqlQuery q;
    ASSERT_TRUE(RunSql(QStringLiteral("insert into cgs_fpdm(nsrsbh,fpdm) values ('A','1')"), q, false));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Data/Vurerirer.db"))));
}

TEST_F(ConnectionStringTest, RealComponentReachesTheSharedPostgresDatabase)
{
    const QString info = qEnvironmentVariable("VPT_PG_CONNINFO");
    ASSERT_FALSE(info.isEmpty()) << "VPT_PG_CONNINFO is not set: run the tests under scripts/with-postgres.sh";
    installComponent(VPT_REAL_COMPONENT);
    // Each semicolon-separated item of VPT_PG_CONNINFO becomes one line of the connection file,
    // e.g. HOST=h;USER=u becomes the lines HOST=h and USER=u.
    QByteArray dbc = "[database]\ndriver=QPSQL\n";
    for (const QString &item : info.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        dbc += item.toUtf8() + '\n';
    WriteTextFile(path(QStringLiteral("Vurerirer.dbc")), dbc);
    ASSERT_TRUE(LoadConnectionString());
    SqlQuery q;
    EXPECT_TRUE(RunSql(QStringLiteral("Select * From cgs_bsfwt"), q, true)) << q.lastError().toStdString();
}

TEST_F(ConnectionStringTest, RealComponentRefusesAMalformedFile)
{
    installComponent(VPT_REAL_COMPONENT);
    // A database section without a file key is refused, and so is a missing connection file.
    WriteTextFile(path(QStringLiteral("Vurerirer.dbc")), QByteArray("[database]\ndriver=QSQLITE\n"));
    QString out;
    EXPECT_FALSE(load(out));
    QFile::remove(path(QStringLiteral("Vurerirer.dbc")));
    EXPECT_FALSE(load(out));
}

TEST(SharedDatabaseTest, OnlyTheServerDatabaseIsShared)
{
    // Each case pairs a connection string with whether it names a server database: a host counts
    // even without a driver, key case and spaces around '=' do not matter, and text inside a
    // braced value is not read as a key.
    const struct {
        const char *connection;
        bool shared;
    } cases[] = {
        {"DRIVER=QSQLITE;DATABASE=/opt/vpt/Data/Vurerirer.db", false},
        {"DRIVER=QPSQL;HOST=10.0.0.5;DATABASE=vpt;USER=clerk", true},
        {"driver = QPSQL ; host=h;database=d;user=u", true},
        {"HOST=10.0.0.5;DATABASE=vpt;USER=clerk", true},  // a host without driver
        {"DATABASE=/opt/vpt/Data/Vurerirer.db", false},
        {"DRIVER=QSQLITE;DATABASE={C:\\a;HOST=b}", false},  // "HOST" inside a braced value
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsSharedDatabase(QString::fromUtf8(c.connection)), c.shared) << c.connection;
}

} // namespace
} // namespace vpt
