#pragma once
// The one description of the local tables. A new database gets them all on
// first open; tests and benchmarks build their rows from the same lists.
#include <QList>
#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace vpt {

struct TableSchema {
    QString name;
    QString keyColumn;     // integer key assigned by the database; empty when none
    QStringList columns;   // the text columns, in table order
};

// The seven tables of the local database.
const QList<TableSchema> &StoreTables();
const TableSchema *FindTable(const QString &name);

// The CREATE statements of one table for a Qt SQL driver ("QSQLITE", "QPSQL").
QStringList CreateTableStatements(const TableSchema &table, const QString &driver);

// The CREATE INDEX IF NOT EXISTS statement of every index of every table:
// an older database gains the indexes later versions brought.
QStringList IndexStatements();

// Creates every missing table (and its indexes) on an open database.
// False with a message when a statement fails.
bool EnsureSchema(QSqlDatabase &db, QString &error);

} // namespace vpt
