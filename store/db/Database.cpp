/*
 * Runs SQL through Qt SQL connections, one per connection string, using the process-wide string
 * that SetConnectionString or LoadConnectionString stores. Each statement opens its connection on
 * demand and creates the tables, is rewritten from the Jet forms into the driver's dialect, and
 * reuses a cached prepared query when it has bound values. Its rows are copied as text into the
 * caller's SqlQuery. Nested SqlTransaction objects share one real transaction per connection,
 * counted by depth, and any inner rollback makes the outermost commit roll back. Separate helpers
 * fetch the connection string from a loadable component and check a SQLite file for damage,
 * keeping a copy.
 */
#include "store/db/Database.h"

#include "store/AppDirectory.h"
#include "store/db/Schema.h"
#include "store/services/Clock.h"
#include "store/util/Folders.h"
#include "store/util/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstring>
#include <memory>
#include <vector>

#if defined(_WIN32) && !defined(_WIN64)
// On 32-bit Windows the component's entry point is called with __stdcall; elsewhere the default
// convention applies.
#define VPT_COMPONENT_CALL __stdcall
#else
#define VPT_COMPONENT_CALL
#endif

namespace vpt {
namespace {

using InitADOConFn = unsigned char(VPT_COMPONENT_CALL *)(const char *, const char *, const char *,
                                                         qint32, char *);

// Empty until set, and openConnection refuses an empty string, so no statement runs before a
// connection string is stored.
QString &storedConnectionString()
{
    static QString value;
    return value;
}

// One named Qt SQL connection per distinct connection string.
struct Connection {
    // A Qt connection name, "vpt-store-N", with N taken from a counter that only grows, so names
    // never repeat within a run.
    QString name;
    // The number of SqlTransaction objects active on this connection; 0 means no real transaction
    // is open.
    int transactionDepth = 0;
    bool doomed = false;   // an inner transaction rolled back
    // Statements with bound values, prepared once: a download that writes
    // thousands of rows with the same statement would otherwise spend more
    // on preparing it than on the rows.
    QHash<QString, std::shared_ptr<QSqlQuery>> prepared;
};

// Enough for every statement of a window's operation; beyond it the cache
// starts afresh.
constexpr qsizetype kMaxPrepared = 64;

// Keyed by the exact text of the connection string, so two strings that differ only in spacing get
// separate connections.
QHash<QString, Connection> &connections()
{
    static QHash<QString, Connection> registry;
    return registry;
}

// "KEY=value;KEY={va;lue}" → upper-case keys.
QHash<QString, QString> parseConnectionString(const QString &text)
{
    QHash<QString, QString> items;
    qsizetype i = 0;
    while (i < text.size()) {
        // Text after the last '=' that has no '=' of its own is ignored.
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            break;
        // Keys are trimmed and upper-cased, so "host" and " HOST " name the same item.
        const QString key = text.mid(i, eq - i).trimmed().toUpper();
        QString value;
        i = eq + 1;
        // A braced value may hold ';', and "}}" stands for '}'. Example:
        // "PASSWORD={a;b}}c};HOST=x" gives PASSWORD "a;b}c" and HOST "x". Anything between the
        // closing brace and the next ';' is dropped.
        if (i < text.size() && text[i] == QLatin1Char('{')) {
            ++i;
            while (i < text.size()) {
                if (text[i] == QLatin1Char('}')) {
                    if (i + 1 < text.size() && text[i + 1] == QLatin1Char('}')) {
                        value += QLatin1Char('}');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
            i = semi < 0 ? text.size() : semi + 1;
        } else {
            const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
            const qsizetype end = semi < 0 ? text.size() : semi;
            value = text.mid(i, end - i).trimmed();
            i = end + 1;
        }
        // An empty key is skipped, and a repeated key keeps its last value.
        if (!key.isEmpty())
            items.insert(key, value);
    }
    return items;
}

// The Qt driver a connection string names; a string with a host but no
// driver means the server database.
QString driverOf(const QHash<QString, QString> &items)
{
    const QString driver = items.value(QStringLiteral("DRIVER"));
    if (!driver.isEmpty())
        return driver;
    // "HOST=db;DATABASE=x" gives QPSQL, while "DATABASE=a.db" gives QSQLITE.
    return items.contains(QStringLiteral("HOST")) ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
}

// Opens (or reuses) the named connection of a connection string and makes
// sure its tables exist. Null with a message when that fails.
Connection *openConnection(const QString &connectionString, QString &error)
{
    if (connectionString.trimmed().isEmpty()) {
        error = QStringLiteral("no connection string");
        return nullptr;
    }
    auto &registry = connections();
    auto it = registry.find(connectionString);
    // The connection is registered with its settings here but not yet opened. The entry stays even
    // if opening fails below, so the next call tries to open it again.
    if (it == registry.end()) {
        const QHash<QString, QString> items = parseConnectionString(connectionString);
        const QString driver = driverOf(items);
        // SQLite would quietly open a throwaway in-memory database and every
        // save would vanish at the end of the run.
        if (driver == QLatin1String("QSQLITE") && items.value(QStringLiteral("DATABASE")).isEmpty()) {
            error = QStringLiteral("no database file in the connection string");
            return nullptr;
        }
        if (!QSqlDatabase::isDriverAvailable(driver)) {
            error = QStringLiteral("database driver not available: ") + driver;
            return nullptr;
        }
        static int opened = 0;
        const QString name = QStringLiteral("vpt-store-%1").arg(++opened);
        QSqlDatabase db = QSqlDatabase::addDatabase(driver, name);
        db.setDatabaseName(items.value(QStringLiteral("DATABASE")));
        db.setHostName(items.value(QStringLiteral("HOST")));
        if (items.contains(QStringLiteral("PORT")))
            db.setPort(items.value(QStringLiteral("PORT")).toInt());
        db.setUserName(items.value(QStringLiteral("USER")));
        db.setPassword(items.value(QStringLiteral("PASSWORD")));
        db.setConnectOptions(items.value(QStringLiteral("OPTIONS")));
        Connection connection;
        connection.name = name;
        it = registry.insert(connectionString, connection);
    }
    QSqlDatabase db = QSqlDatabase::database(it->name, false);
    // An open connection is returned as it is, along with its cached statements and transaction
    // state.
    if (db.isOpen())
        return &*it;
    // Reopening starts a new session, so statements prepared on the old one and its transaction
    // counts are dropped.
    it->prepared.clear();
    it->transactionDepth = 0;
    it->doomed = false;
    if (db.driverName() == QLatin1String("QSQLITE"))
        ForceFolders(QFileInfo(db.databaseName()).absolutePath());
    if (!db.open()) {
        error = QStringLiteral("cannot open the database: ") + db.lastError().text();
        return nullptr;
    }
    if (db.driverName() == QLatin1String("QSQLITE")) {
        // Write-ahead logging keeps every commit durable with one flush
        // instead of several; a read-only file simply stays as it is.
        QSqlQuery pragma(db);
        pragma.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
        pragma.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    }
    // The connection is closed on failure, so the next call opens it again and retries the tables.
    if (!EnsureSchema(db, error)) {
        error = QStringLiteral("cannot create the tables: ") + error;
        db.close();
        return nullptr;
    }
    return &*it;
}

// false asks Qt not to open the connection as a side effect.
QSqlDatabase databaseOf(const Connection &c)
{
    return QSqlDatabase::database(c.name, false);
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Jet compares LIKE patterns without regard to case, and so does SQLite for
// the letters a name search meets; PostgreSQL only does so with ILIKE. Only
// the keyword is touched: quoted literals and identifiers stay as written.
QString caseInsensitiveLike(const QString &statement)
{
    QString out;
    out.reserve(statement.size() + 8);
    QChar quote;  // the quote character of the literal or identifier we are in
    for (qsizetype i = 0; i < statement.size(); ++i) {
        const QChar c = statement[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();  // a doubled quote closes and reopens: same text
            out += c;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
            continue;
        }
        // Word boundaries keep "unlikely" or "like_col" untouched. Example: "name like 'like%'"
        // becomes "name ILIKE 'like%'".
        if (statement.mid(i, 4).compare(QLatin1String("like"), Qt::CaseInsensitive) == 0
            && (i == 0 || !isWordChar(statement[i - 1]))
            && (i + 4 >= statement.size() || !isWordChar(statement[i + 4]))) {
            out += QLatin1String("ILIKE");
            // With the loop's own increment this skips all four letters of the keyword.
            i += 3;
            continue;
        }
        out += c;
    }
    return out;
}

// The Jet forms the windows write, in the dialect the driver reads.
QString portableStatement(const QString &statement, const QString &driver)
{
    // Only a leading "delete * from" is rewritten; "DELETE * FROM t" becomes "delete from t".
    static const QRegularExpression deleteStar(
        QStringLiteral("^\\s*delete\\s+\\*\\s*from\\b"), QRegularExpression::CaseInsensitiveOption);
    QString out = statement;
    out.replace(deleteStar, QStringLiteral("delete from"));
    if (driver == QLatin1String("QPSQL"))
        out = caseInsensitiveLike(out);
    return out;
}

QString oneLine(QString text)
{
    // CRLF is replaced first so that it becomes one space rather than two, keeping each log entry
    // on one line.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.trimmed();
}

// A PostgreSQL server that went away leaves the connection looking open;
// close it so the next statement connects afresh.
void dropIfGone(Connection &c)
{
    QSqlDatabase db = databaseOf(c);
    // Inside a transaction no probe is made, since closing would end the real transaction under
    // SqlTransaction objects that still count on it.
    if (db.driverName() != QLatin1String("QPSQL") || c.transactionDepth > 0)
        return;
    QSqlQuery probe(db);
    if (!probe.exec(QStringLiteral("SELECT 1"))) {
        probe.finish();
        // Cached statements belong to the dead session, so they go before the close.
        c.prepared.clear();
        db.close();
    }
}

} // namespace

class SqlRunner {
public:
    static bool run(const QString &statement, const QVariantList *values, SqlQuery &query,
                    bool open, SqlLog log)
    {
        // The query is emptied first, so after a failure it holds only the error.
        query.close();
        QString error;
        Connection *c = openConnection(ConnectionString(), error);
        if (!c)
            return fail(query, error, QString(), statement, log);

        const QSqlDatabase db = databaseOf(*c);
        const QString sql = portableStatement(statement, db.driverName());
        // Only statements with bound values are cached, keyed by the rewritten text; plain
        // statements get a fresh query every time.
        std::shared_ptr<QSqlQuery> used = values ? c->prepared.value(sql) : nullptr;
        const bool cached = used != nullptr;
        if (!used) {
            used = std::make_shared<QSqlQuery>(db);
            // Forward-only, because the rows are read once, straight into the SqlQuery.
            used->setForwardOnly(true);
        }
        QSqlQuery &q = *used;
        bool ok;
        if (values) {
            ok = cached || q.prepare(sql);
            if (ok) {
                if (!cached) {
                    // When 64 statements are kept, the whole cache is dropped, not just the oldest
                    // entry. A query still in use stays alive through its shared_ptr.
                    if (c->prepared.size() >= kMaxPrepared)
                        c->prepared.clear();
                    c->prepared.insert(sql, used);
                }
                // Values are bound by position, starting at 0.
                for (qsizetype i = 0; i < values->size(); ++i)
                    q.bindValue(int(i), values->at(i));
                ok = q.exec();
            }
        } else {
            ok = q.exec(sql);
        }
        // A kept statement lets go of its rows and locks once read.
        struct Finish {
            QSqlQuery &q;
            ~Finish() { q.finish(); }
        } finish{q};
        if (!ok) {
            const QSqlError e = q.lastError();
            q.finish();
            dropIfGone(*c);
            // The query gets the full error text, while a redacted log gets only the driver's text
            // and native error code.
            return fail(query, e.text(), e.driverText() + QStringLiteral(" [")
                                              + e.nativeErrorCode() + QLatin1Char(']'),
                        statement, log);
        }
        // The count of affected rows is set even when no rows are to be read.
        query.affected_ = q.numRowsAffected();
        if (open) {
            // A statement that returns no rows still counts as open, with no columns and no rows.
            if (q.isSelect()) {
                const QSqlRecord record = q.record();
                for (int i = 0; i < record.count(); ++i) {
                    query.columns_ << record.fieldName(i);
                    // Columns are looked up without regard to case. With duplicate names the first
                    // one wins the lookup, while columns_ keeps them all.
                    const QString key = record.fieldName(i).toLower();
                    if (!query.columnIndex_.contains(key))
                        query.columnIndex_.insert(key, i);
                }
                const int n = record.count();
                while (q.next()) {
                    QStringList row;
                    row.reserve(n);
                    for (int i = 0; i < n; ++i)
                        row << q.value(i).toString();
                    query.rows_ << std::move(row);
                }
            }
            query.open_ = true;
        }
        return true;
    }

private:
    static bool fail(SqlQuery &query, const QString &error, const QString &redactedError,
                     const QString &statement, SqlLog log)
    {
        // A driver that reports no text still leaves a non-empty error, so callers can tell
        // failure apart from success.
        query.error_ = error.isEmpty() ? QStringLiteral("statement failed") : error;
        if (log == SqlLog::Redacted)
            WriteLog(QStringLiteral("SQL failed (statement withheld): ")
                     + oneLine(redactedError.isEmpty() ? error : redactedError));
        else
            WriteLog(QStringLiteral("SQL failed: ") + oneLine(query.error_)
                     + QStringLiteral(" | statement: ") + oneLine(statement));
        return false;
    }
};

QString ConnectionString() { return storedConnectionString(); }

void SetConnectionString(const QString &connectionString)
{
    storedConnectionString() = connectionString;
}

bool IsSharedDatabase(const QString &connectionString)
{
    // A string with HOST and no DRIVER counts as shared too.
    return driverOf(parseConnectionString(connectionString)) == QLatin1String("QPSQL");
}

QString ConnectionComponentFileName()
{
#if defined(_WIN32)
    return QStringLiteral("Vozadu.dll");
#elif defined(__APPLE__)
    return QStringLiteral("Vozadu.dylib");
#else
    return QStringLiteral("Vozadu.so");
#endif
}

bool LoadConnectionString(const QString &connectionFile, const QString &appDir,
                          const QString &key, int flag, QString &connectionString)
{
    // The folder is normalised the same way as setAppDirectory, so the name can simply be
    // appended.
    QString folder = QDir::fromNativeSeparators(appDir);
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString component = folder + ConnectionComponentFileName();
    // When the component file is absent, the call gives false without trying to load anything.
    if (!QFileInfo(component).isFile())
        return false;
    QLibrary library(component);
    if (!library.load())
        return false;
    const auto entry = reinterpret_cast<InitADOConFn>(library.resolve("InitADOCon"));
    if (!entry) {
        library.unload();
        return false;
    }
    // The buffer is zero-filled, so a short answer is terminated without help from the component.
    constexpr size_t kBufferSize = 1024;
    std::vector<char> buffer(kBufferSize, '\0');
    // Paths are passed with native separators in the file-system encoding, and the key in the
    // local 8-bit encoding.
    const QByteArray file = QFile::encodeName(QDir::toNativeSeparators(connectionFile));
    const QByteArray dir = QFile::encodeName(QDir::toNativeSeparators(folder));
    const QByteArray keyBytes = key.toLocal8Bit();
    // A nonzero return counts as success. On failure `connectionString` is left as it was.
    const bool ok = entry(file.constData(), dir.constData(), keyBytes.constData(), qint32(flag),
                          buffer.data()) != 0;
    if (ok) {
        // A component that filled the whole buffer without a terminator still
        // ends at the buffer's end.
        connectionString = QString::fromLocal8Bit(buffer.data(),
                                                  qsizetype(strnlen(buffer.data(), kBufferSize)));
    }
    // The library is unloaded on every path once it has been loaded.
    library.unload();
    return ok;
}

bool LoadConnectionString()
{
    QString loaded;
    const QString dir = appDirectory();
    // The stored string changes only when loading succeeds; otherwise the previous one is kept.
    if (!LoadConnectionString(dir + QStringLiteral("Vurerirer.dbc"), dir,
                              QString::fromLatin1(kConnectionKey), 0, loaded))
        return false;
    SetConnectionString(loaded);
    return true;
}

QString SqlQuote(const QString &value)
{
    QString quoted = value;
    // Single quotes are doubled: O'Brien becomes 'O''Brien'.
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

void SqlQuery::close()
{
    columns_.clear();
    columnIndex_.clear();
    rows_.clear();
    row_ = 0;
    open_ = false;
    // -1 means no count of affected rows is known.
    affected_ = -1;
    error_.clear();
}

QString SqlQuery::fieldByName(const QString &name) const
{
    // When eof() holds, and for an unknown name, the answer is an empty string; names are matched
    // without regard to case.
    if (eof())
        return {};
    const auto it = columnIndex_.constFind(name.toLower());
    return it == columnIndex_.cend() ? QString() : rows_[row_].value(*it);
}

bool SqlQuery::hasField(const QString &name) const
{
    // This depends only on the columns, not on the current row.
    return columnIndex_.contains(name.toLower());
}

bool RunSql(const QString &statement, SqlQuery &query, bool open, SqlLog log)
{
    return SqlRunner::run(statement, nullptr, query, open, log);
}

bool RunSql(const QString &statement, const QVariantList &values, SqlQuery &query, bool open)
{
    // Calls with bound values always log the statement when they fail.
    return SqlRunner::run(statement, &values, query, open, SqlLog::Statement);
}

void UpgradeSchema()
{
    static const char *const statements[] = {
        "ALTER table cgs_cgssbb add COLUMN FPXX_JDCHSJG varchar(50)",
        "ALTER table cgs_kk add COLUMN SQJKRQ varchar(50)",
        "ALTER table cgs_kk add COLUMN SFXYH varchar(50)",
    };
    // The result of each ALTER is ignored. A column that already exists makes its ALTER fail, and
    // that failure is logged and passed over, so running the upgrade again adds nothing twice.
    for (const char *statement : statements) {
        SqlQuery query;
        RunSql(QString::fromLatin1(statement), query, false);
    }
    for (const QString &statement : IndexStatements()) {
        SqlQuery query;
        RunSql(statement, query, false);
    }
    // Fresh statistics let the planner weigh the indexes by the rows there
    // are: without them SQLite takes the account and date index for a
    // search by vehicle code too, which then reads every row of the account
    // instead of the one vehicle's.
    SqlQuery query;
    RunSql(QStringLiteral("ANALYZE cgs_cgssbb"), query, false);
}

SqlTransaction::SqlTransaction()
{
    QString error;
    // The string is kept so that commit and rollback find the same registry entry even if the
    // connection string changes meanwhile.
    connection_ = ConnectionString();
    Connection *c = openConnection(connection_, error);
    if (!c) {
        WriteLog(QStringLiteral("Transaction not started: ") + oneLine(error));
        return;
    }
    // A transaction already open is joined; no new one begins.
    if (c->transactionDepth > 0) {
        ++c->transactionDepth;
        joined_ = active_ = true;
        return;
    }
    QSqlDatabase db = databaseOf(*c);
    // If beginning fails, active_ stays false: commit then gives false and rollback does nothing.
    if (!db.transaction()) {
        WriteLog(QStringLiteral("Transaction not started: ") + oneLine(db.lastError().text()));
        dropIfGone(*c);
        return;
    }
    c->transactionDepth = 1;
    // A new outermost transaction starts with no inner rollback against it.
    c->doomed = false;
    active_ = true;
}

SqlTransaction::~SqlTransaction()
{
    // Rolls back whatever was neither committed nor rolled back; once either has happened, active_
    // is false and this does nothing.
    rollback();
}

bool SqlTransaction::commit()
{
    if (!active_)
        return false;
    active_ = false;
    auto it = connections().find(connection_);
    // After CloseDatabases has cleared the registry, the entry is gone and the commit reports
    // failure.
    if (it == connections().end() || it->transactionDepth == 0)
        return false;
    --it->transactionDepth;
    // A joined transaction commits nothing itself. It answers whether the shared transaction can
    // still succeed.
    if (joined_)
        return !it->doomed;
    QSqlDatabase db = databaseOf(*it);
    // Example: the outer transaction begins (depth 1) and an inner one joins (depth 2). The inner
    // rollback marks the transaction doomed and leaves depth 1. The outer commit reaches depth 0,
    // rolls back here and gives false.
    if (it->doomed) {
        db.rollback();
        return false;
    }
    // The depth is already 0 here, so dropIfGone may probe and close a lost server connection.
    if (!db.commit()) {
        WriteLog(QStringLiteral("Transaction not committed: ") + oneLine(db.lastError().text()));
        db.rollback();
        dropIfGone(*it);
        return false;
    }
    return true;
}

void SqlTransaction::rollback()
{
    if (!active_)
        return;
    active_ = false;
    auto it = connections().find(connection_);
    if (it == connections().end() || it->transactionDepth == 0)
        return;
    --it->transactionDepth;
    // A joined rollback only marks the shared transaction doomed; the real rollback waits for the
    // outermost object.
    if (joined_) {
        it->doomed = true;
        return;
    }
    QSqlDatabase db = databaseOf(*it);
    if (!db.rollback()) {
        WriteLog(QStringLiteral("Transaction not rolled back: ") + oneLine(db.lastError().text()));
        dropIfGone(*it);
    }
}

namespace {

// SQLite's result codes for a file whose pages do not hold together and for
// a file that is no database at all.
constexpr char kSqliteCorrupt[] = "11";
constexpr char kSqliteNotADatabase[] = "26";

// Copies the file and its write-ahead log under one new name beside it, so
// the copy opens with everything the file held.
QString KeepCopy(const QString &file)
{
    // The copy is named after the file with ".damaged-" and a time stamp; a name already taken
    // gets -2, -3 and so on appended.
    const QString base = file + QStringLiteral(".damaged-") + clock().now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString copy = base;
    for (int n = 2; QFileInfo::exists(copy); ++n)
        copy = base + QLatin1Char('-') + QString::number(n);
    // An empty result means no copy was kept.
    if (!QFile::copy(file, copy))
        return QString();
    const QString wal = file + QStringLiteral("-wal");
    // A copy without its write-ahead log would lack commits, so a failed log copy also removes the
    // file copy.
    if (QFileInfo::exists(wal) && !QFile::copy(wal, copy + QStringLiteral("-wal"))) {
        QFile::remove(copy);
        return QString();
    }
    return copy;
}

} // namespace

DatabaseCheck CheckLocalDatabase(const QString &connectionString)
{
    DatabaseCheck check;
    const QHash<QString, QString> items = parseConnectionString(connectionString);
    // Anything other than a SQLite file that exists yields the default check, which reports
    // nothing.
    if (driverOf(items) != QLatin1String("QSQLITE") || !QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return check;
    const QString file = items.value(QStringLiteral("DATABASE"));
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return check;
    check.file = QDir::toNativeSeparators(file);
    // A separate read-only connection is used, so the registry's connection and its cached
    // statements are not touched.
    const QString name = QStringLiteral("vpt-quick-check");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA quick_check"))) {
                QStringList findings;
                while (q.next())
                    findings << q.value(0).toString();
                // quick_check answers a single row "ok" for a sound file; any other rows are
                // findings.
                check.damaged = findings != QStringList{QStringLiteral("ok")};
                check.detail = findings.join(QStringLiteral("; "));
            } else {
                const QString code = q.lastError().nativeErrorCode();
                // Only these two codes count as damage; any other failure, or a file that will not
                // open, is reported without marking it damaged.
                check.damaged = code == QLatin1String(kSqliteCorrupt) || code == QLatin1String(kSqliteNotADatabase);
                check.detail = q.lastError().text();
            }
            q.finish();
            db.close();
        }
    }
    // The inner scope ends the connection's handles first, as Qt expects before removeDatabase.
    QSqlDatabase::removeDatabase(name);
    // A copy is made only when damage was found.
    if (check.damaged)
        check.copy = KeepCopy(file);
    return check;
}

void CloseDatabases()
{
    auto &registry = connections();
    QStringList names;
    for (const Connection &c : std::as_const(registry))
        names << c.name;
    // Clearing the registry first drops the cached statements before their connections are
    // removed. The next statement registers a fresh connection under a new name.
    registry.clear();
    for (const QString &name : names) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

} // namespace vpt
