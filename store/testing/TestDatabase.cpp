/*
 * Points the store's global connection string at a database that belongs to one test, and removes
 * that database again. SQLite gets a file under the given folder. For PostgreSQL, a schema named
 * after the process id and a per-process counter is recreated through a plain server connection,
 * and the store then reconnects with that schema as its search path. The destructor closes
 * connections, drops the schema through the server connection and clears the string.
 */
#include "store/testing/TestDatabase.h"

#include "store/db/Database.h"

#include <QCoreApplication>
#include <QDir>

namespace vpt {
namespace {

bool Exec(const QString &statement, QString *error)
{
    SqlQuery query;
    if (RunSql(statement, query, false))
        return true;
    *error = query.lastError();
    return false;
}

} // namespace

const char *BackendName(Backend backend)
{
    return backend == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

bool TestDatabase::open(Backend backend, const QString &folder, QString *error)
{
    if (backend == Backend::SQLite) {
        SetConnectionString(QStringLiteral("DRIVER=QSQLITE;DATABASE=") + QDir(folder).filePath(QStringLiteral("Data/test.db")));
        return true;
    }
    const QString info = qEnvironmentVariable("VPT_PG_CONNINFO");
    if (info.isEmpty()) {
        *error = QStringLiteral("VPT_PG_CONNINFO is not set: run the tests under scripts/with-postgres.sh");
        return false;
    }
    static int serial = 0;
    server_ = QStringLiteral("DRIVER=QPSQL;") + info;
    // For example, the second PostgreSQL database of process 4120 gets schema t4120_2.
    schema_ = QStringLiteral("t%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
    SetConnectionString(server_);
    if (!Exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema_), error)
        || !Exec(QStringLiteral("CREATE SCHEMA ") + schema_, error))
        return false;
    // The connection that created the schema is closed, so the next statement opens one that uses
    // the new search path.
    CloseDatabases();
    SetConnectionString(server_ + QStringLiteral(";OPTIONS={options='-c search_path=%1'}").arg(schema_));
    return true;
}

TestDatabase::~TestDatabase()
{
    CloseDatabases();
    if (!schema_.isEmpty()) {
        SetConnectionString(server_);
        QString ignored;
        Exec(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema_), &ignored);
        CloseDatabases();
    }
    SetConnectionString(QString());
}

} // namespace vpt
