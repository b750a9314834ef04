#pragma once
// The local database: the connection string, the statement routine every
// window goes through, the query object the caller owns, transactions and
// the one quoting rule.
//
// The connection string names a Qt SQL driver and its parameters as
// "KEY=value" items joined by ';' (a value holding ';' is wrapped in braces,
// "}" doubled inside):
//   DRIVER=QSQLITE;DATABASE=/abs/path/Data/Vurerirer.db
//   DRIVER=QPSQL;HOST=10.0.0.5;PORT=5432;DATABASE=vpt;USER=vpt;PASSWORD={a;b}
// OPTIONS passes Qt connect options (for example QSQLITE_BUSY_TIMEOUT=2000).
// Each distinct string gets one named connection, opened on first use and
// given the full schema when its tables are missing.
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace vpt {

// The key start-up hands to the connection component.
inline constexpr char kConnectionKey[] = "UrjkdgkspPlm";

// The process-wide connection string; empty until start-up loaded it.
QString ConnectionString();
void SetConnectionString(const QString &connectionString);

// Loads the connection component from `appDir` (and only from there) and asks
// it to turn `connectionFile` into a connection string. False when the
// component is absent (it is then never loaded), cannot be loaded, lacks its
// entry or refuses. Reports nothing itself.
bool LoadConnectionString(const QString &connectionFile, const QString &appDir,
                          const QString &key, int flag, QString &connectionString);
// Start-up form: application directory + "Vurerirer.dbc" with the shipped
// key; on success the result becomes ConnectionString().
bool LoadConnectionString();

// Whether the connection string names a server database that several
// workstations share (PostgreSQL) rather than this workstation's own file.
bool IsSharedDatabase(const QString &connectionString);

// The file name of the connection component on this platform.
QString ConnectionComponentFileName();

// A quoted SQL string literal: single quotes, an embedded single quote doubled.
QString SqlQuote(const QString &value);

// The rows of one statement, read completely when the statement runs, every
// value as text. The caller creates it, hands it to RunSql and frees it.
class SqlQuery {
public:
    bool isOpen() const { return open_; }
    void close();

    int recordCount() const { return int(rows_.size()); }
    bool eof() const { return row_ >= rows_.size(); }
    void next() { if (row_ < rows_.size()) ++row_; }
    void first() { row_ = 0; }

    // The value of the current row as text; empty for NULL, for an unknown
    // field and past the last row. Field names compare without regard to case.
    QString fieldByName(const QString &name) const;
    bool hasField(const QString &name) const;
    // Every value of the current row in column order (empty past the last
    // row): what a list that shows many rows keeps instead of looking each
    // field up by name.
    QStringList currentRow() const { return eof() ? QStringList() : rows_[row_]; }
    const QStringList &fieldNames() const { return columns_; }

    // Rows changed by the last executed statement (-1 when unknown).
    int rowsAffected() const { return affected_; }
    // The error of the last failed statement, empty after a success.
    const QString &lastError() const { return error_; }

private:
    friend class SqlRunner;
    QStringList columns_;
    QHash<QString, qsizetype> columnIndex_;  // lower-case name → first column of that name
    QList<QStringList> rows_;
    qsizetype row_ = 0;
    bool open_ = false;
    int affected_ = -1;
    QString error_;
};

// How a failing statement is written to the daily log.
enum class SqlLog {
    Statement,  // the error and the statement text
    Redacted,   // only the driver's error code: the text carries a secret
};

// Runs one statement on the connection of ConnectionString(). With `open`
// the rows are open on `query` afterwards; without it the statement is
// executed. The Jet forms the windows use ("delete * from t where ...") are
// accepted. On any failure: one log entry, false; nothing propagates.
bool RunSql(const QString &statement, SqlQuery &query, bool open,
            SqlLog log = SqlLog::Statement);

// The same with '?' placeholders bound in order to `values`. The log names the
// statement with its placeholders, never the values: the form for passwords.
bool RunSql(const QString &statement, const QVariantList &values, SqlQuery &query, bool open);

// Adds the columns later versions brought to an older database (on an
// up-to-date database each of those statements fails and is logged; nothing
// else), creates the indexes it lacks and refreshes the statistics of the
// declarations table.
void UpgradeSchema();

// One transaction on the connection of ConnectionString(): every RunSql in
// its lifetime belongs to it; unless commit() succeeds it is rolled back, so
// an operation that replaces rows keeps the old rows when a step fails.
// A transaction opened while another is active joins it: a rollback of the
// inner one dooms the outer one.
class SqlTransaction {
public:
    SqlTransaction();
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction &) = delete;
    SqlTransaction &operator=(const SqlTransaction &) = delete;

    // False when the transaction could not be started (failure logged).
    bool isActive() const { return active_; }
    // True when the work is committed (or, when joined, left to the outer one
    // in good standing). A failure is logged and rolls back.
    bool commit();
    void rollback();

private:
    QString connection_;
    bool active_ = false;
    bool joined_ = false;
};

// Closes every open connection (tests, end of program).
void CloseDatabases();

// What start-up learns of the workstation's own database file before the run
// reads or writes it.
struct DatabaseCheck {
    bool damaged = false;
    QString file;     // the database file
    QString copy;     // the copy kept of a damaged file; empty when none could be made
    QString detail;   // what SQLite reported, for the log
};

// SQLite's quick check on the database file the connection string names,
// opened read-only. A damaged file is copied beside itself, with its
// write-ahead log, before anything else opens it. A server database, a file
// not created yet, and a file that cannot be checked now (locked, unreadable)
// count as not damaged: the run's first statement reports those.
DatabaseCheck CheckLocalDatabase(const QString &connectionString);

} // namespace vpt
