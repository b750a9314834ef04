#pragma once
// The sandbox's SQLite database: opened (and on first start created and
// seeded) in the data folder, with the rest-day calendar that folder adds
// to the shipped one. One connection, used under the lock of the caller;
// the HTTP server serialises the requests that reach it.
#include "sandbox/domain/RestDays.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace vpt::sandbox {

class DbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Row = std::map<std::string, std::string>;

class SandboxDb {
public:
    // Opens DIR/taxsandbox.db; creates the folder, the schema and the seed
    // data when the database is new. Raises DbError when it cannot, and
    // std::runtime_error for a rest-day file of DIR that cannot be read.
    explicit SandboxDb(const std::string &dataFolder);
    ~SandboxDb();
    SandboxDb(const SandboxDb &) = delete;
    SandboxDb &operator=(const SandboxDb &) = delete;

    // Runs one statement with positional text parameters (?1, ?2, ...) and
    // returns every row with its columns as text. Raises DbError. Each
    // statement text is compiled once and kept with the connection.
    std::vector<Row> query(const std::string &sql, const std::vector<std::string> &args = {});
    void exec(const std::string &sql, const std::vector<std::string> &args = {}) { query(sql, args); }
    // Runs a script of statements (schema, seed).
    void script(const char *sql);
    // Everything back to the seed in one transaction. The sessions stay, so
    // the class's clients go on without logging in again. Raises DbError.
    void resetToSeed();

    std::mutex &lock() { return lock_; }
    const std::string &path() const { return path_; }
    const RestDays &restDays() const { return restDays_; }

private:
    sqlite3_stmt *prepared(const std::string &sql);

    sqlite3 *db_ = nullptr;
    std::string path_;
    std::unordered_map<std::string, sqlite3_stmt *> statements_;
    std::mutex lock_;
    RestDays restDays_;
};

} // namespace vpt::sandbox
