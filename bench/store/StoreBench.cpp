// Declarations through RunSql, one statement at a time as the windows do:
// inserting 10,000 full cgs_cgssbb rows and reading them all back as text,
// on the embedded SQLite file and on the shared PostgreSQL server
// (VPT_PG_CONNINFO, as scripts/with-postgres.sh provides it).
#include "store/AppDirectory.h"
#include "store/db/Database.h"
#include "store/db/Schema.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace vpt;

constexpr int kRows = 10000;

enum class Backend { SQLite, PostgreSQL };

// Points the store at a fresh database of the backend; false (with the
// reason in `error`) when that backend is not reachable.
bool useBackend(Backend backend, const QTemporaryDir &dir, QString &error)
{
    CloseDatabases();
    setAppDirectory(dir.path());
    if (backend == Backend::SQLite) {
        SetConnectionString(QStringLiteral("DRIVER=QSQLITE;DATABASE=") + dir.path() + QStringLiteral("/bench.db"));
    } else {
        const QString info = qEnvironmentVariable("VPT_PG_CONNINFO");
        if (info.isEmpty()) {
            error = QStringLiteral("VPT_PG_CONNINFO is not set (run under scripts/with-postgres.sh)");
            return false;
        }
        SetConnectionString(QStringLiteral("DRIVER=QPSQL;") + info);
    }
    SqlQuery q;
    if (!RunSql(QStringLiteral("delete from cgs_cgssbb"), q, false)) {
        error = q.lastError();
        return false;
    }
    return true;
}

// Points the store at the backend or marks the benchmark skipped.
bool prepare(benchmark::State &state, Backend backend, const QTemporaryDir &dir)
{
    QString error;
    if (useBackend(backend, dir, error))
        return true;
    state.SkipWithError(error.toStdString().c_str());
    return false;
}

// One complete declaration row with every text column filled, values quoted
// the way the windows quote them.
QString insertStatement(const TableSchema &table, int row)
{
    QStringList values;
    values.reserve(table.columns.size());
    for (int c = 0; c < table.columns.size(); ++c)
        values << SqlQuote(QStringLiteral("%1-%2 值'%3").arg(table.columns[c]).arg(row).arg(c));
    return QStringLiteral("insert into cgs_cgssbb(") + table.columns.join(QLatin1Char(','))
        + QStringLiteral(") values (") + values.join(QLatin1Char(',')) + QLatin1Char(')');
}

bool insertAll(const TableSchema &table)
{
    SqlQuery q;
    for (int row = 0; row < kRows; ++row)
        if (!RunSql(insertStatement(table, row), q, false))
            return false;
    return true;
}

void BM_InsertDeclarations(benchmark::State &state, Backend backend)
{
    QTemporaryDir dir;
    if (!prepare(state, backend, dir))
        return;
    const TableSchema &table = *FindTable(QStringLiteral("cgs_cgssbb"));
    for (auto _ : state) {
        state.PauseTiming();
        SqlQuery q;
        RunSql(QStringLiteral("delete from cgs_cgssbb"), q, false);
        state.ResumeTiming();
        if (!insertAll(table)) {
            state.SkipWithError("an insert failed (see the log)");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    CloseDatabases();
}

void BM_ReadDeclarations(benchmark::State &state, Backend backend)
{
    QTemporaryDir dir;
    if (!prepare(state, backend, dir))
        return;
    const TableSchema &table = *FindTable(QStringLiteral("cgs_cgssbb"));
    {
        SqlTransaction fill;
        if (!insertAll(table) || !fill.commit()) {
            state.SkipWithError("filling the table failed");
            return;
        }
    }
    qsizetype characters = 0;
    for (auto _ : state) {
        SqlQuery q;
        if (!RunSql(QStringLiteral("select * from cgs_cgssbb"), q, true) || q.recordCount() != kRows) {
            state.SkipWithError("the select failed or missed rows");
            break;
        }
        for (; !q.eof(); q.next())
            for (const QString &column : table.columns)
                characters += q.fieldByName(column).size();
    }
    benchmark::DoNotOptimize(characters);
    state.SetItemsProcessed(state.iterations() * kRows);
    CloseDatabases();
}

BENCHMARK_CAPTURE(BM_InsertDeclarations, SQLite, Backend::SQLite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_InsertDeclarations, PostgreSQL, Backend::PostgreSQL)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_CAPTURE(BM_ReadDeclarations, SQLite, Backend::SQLite)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK_CAPTURE(BM_ReadDeclarations, PostgreSQL, Backend::PostgreSQL)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
