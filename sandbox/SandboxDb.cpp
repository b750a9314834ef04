#include "sandbox/SandboxDb.h"

#include "sandbox/SqlText.h"

#include <sqlite3.h>

#include <filesystem>

namespace vpt::sandbox {
namespace {

// Raised whenever a table changes: a data folder of another version is not
// taken, rather than misread.
constexpr char kSchemaVersion[] = "3";

} // namespace

SandboxDb::SandboxDb(const std::string &dataFolder)
{
    std::error_code ec;
    std::filesystem::create_directories(dataFolder, ec);
    path_ = (std::filesystem::path(dataFolder) / "taxsandbox.db").string();
    restDays_ = LoadRestDays(dataFolder);
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw DbError("cannot open " + path_ + ": " + why);
    }
    sqlite3_busy_timeout(db_, 5000);
    // WAL with NORMAL sync: a crash may lose the last sessions, never the seed.
    script("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    // Creation and seeding are one transaction: a start that fails half-way
    // leaves no half-seeded database behind.
    script("BEGIN IMMEDIATE;");
    try {
        script(SchemaSql());
        const auto version = query("SELECT value FROM meta WHERE key = 'schema_version'");
        if (version.empty()) {
            script(SeedSql());
            exec("INSERT INTO meta(key, value) VALUES ('schema_version', ?1)", {kSchemaVersion});
        } else if (version.front().at("value") != kSchemaVersion) {
            throw DbError(path_ + " was written by another version of the sandbox (data version "
                          + version.front().at("value") + ", this one reads " + kSchemaVersion
                          + "); move the data folder away to start from the seed");
        }
        exec("DELETE FROM sessions");
        script("COMMIT;");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
}

SandboxDb::~SandboxDb()
{
    for (auto &[sql, statement] : statements_)
        sqlite3_finalize(statement);
    sqlite3_close(db_);
}

void SandboxDb::resetToSeed()
{
    // Every table is dropped and made again from the schema, so nothing a
    // class added survives in any of them. The kept statements go first:
    // they name the tables about to be dropped.
    for (auto &[sql, statement] : statements_)
        sqlite3_finalize(statement);
    statements_.clear();
    script("PRAGMA foreign_keys=OFF;");
    script("BEGIN IMMEDIATE;");
    try {
        for (Row &table : query("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                                "AND name <> 'sessions'"))
            exec("DROP TABLE \"" + table["name"] + "\"");
        script(SchemaSql());
        script(SeedSql());
        exec("INSERT INTO meta(key, value) VALUES ('schema_version', ?1)", {kSchemaVersion});
        script("COMMIT;");
    } catch (...) {
        sqlite3_exec(db_, "ROLLBACK;", nullptr, nullptr, nullptr);
        sqlite3_exec(db_, "PRAGMA foreign_keys=ON;", nullptr, nullptr, nullptr);
        throw;
    }
    script("PRAGMA foreign_keys=ON;");
}

sqlite3_stmt *SandboxDb::prepared(const std::string &sql)
{
    auto found = statements_.find(sql);
    if (found != statements_.end())
        return found->second;
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
        throw DbError(std::string(sqlite3_errmsg(db_)) + " in: " + sql);
    statements_.emplace(sql, statement);
    return statement;
}

void SandboxDb::script(const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string why = error ? error : "unknown error";
        sqlite3_free(error);
        throw DbError(why);
    }
}

std::vector<Row> SandboxDb::query(const std::string &sql, const std::vector<std::string> &args)
{
    sqlite3_stmt *statement = prepared(sql);
    // Whatever happens, the statement is left ready for its next use.
    struct Reset {
        sqlite3_stmt *s;
        ~Reset()
        {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    } reset{statement};
    for (size_t i = 0; i < args.size(); ++i)
        sqlite3_bind_text(statement, int(i + 1), args[i].data(), int(args[i].size()), SQLITE_TRANSIENT);
    std::vector<Row> rows;
    for (;;) {
        int step = sqlite3_step(statement);
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW)
            throw DbError(std::string(sqlite3_errmsg(db_)) + " in: " + sql);
        Row row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            const unsigned char *text = sqlite3_column_text(statement, c);
            row[sqlite3_column_name(statement, c)] =
                text ? std::string(reinterpret_cast<const char *>(text), size_t(sqlite3_column_bytes(statement, c)))
                     : std::string();
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

} // namespace vpt::sandbox
