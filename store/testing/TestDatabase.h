#pragma once
// The store's connection pointed at a database of the test's own, on the
// embedded engine or on the throwaway PostgreSQL server of the test run, so
// that the same statements are tested on both.
#include <QString>

#include <ostream>

namespace vpt {

enum class Backend { SQLite, PostgreSQL };

// Test names and failures show the backend by its name.
const char *BackendName(Backend backend);
inline void PrintTo(Backend backend, std::ostream *out) { *out << BackendName(backend); }

class TestDatabase {
public:
    TestDatabase() = default;
    // Drops the test's schema and closes every connection.
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    // Makes ConnectionString() name a fresh database: a file under `folder`
    // (SQLite), or a schema of its own on the server named by
    // VPT_PG_CONNINFO (PostgreSQL; test programs may share that server).
    // False with `error` set when that cannot be done.
    bool open(Backend backend, const QString &folder, QString *error);

private:
    QString server_;
    QString schema_;
};

} // namespace vpt
