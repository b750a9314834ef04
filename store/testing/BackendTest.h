#pragma once
// Base of the tests that run the same statements on both database engines:
// a fresh application directory and a database of the test's own on the
// engine the test parameter names.
#include "store/AppDirectory.h"
#include "store/db/Database.h"
#include "store/testing/TestDatabase.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vpt {

class BackendTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        setAppDirectory(dir_.path());
        QString error;
        ASSERT_TRUE(database_.open(GetParam(), dir_.path(), &error)) << error.toStdString();
    }

    // Runs a statement that must succeed.
    void Exec(const QString &statement)
    {
        SqlQuery query;
        ASSERT_TRUE(RunSql(statement, query, false)) << query.lastError().toStdString();
    }

    QTemporaryDir dir_;
    TestDatabase database_;
};

// Names the instances of a test over both engines.
inline std::string BackendInstanceName(const testing::TestParamInfo<Backend> &info) { return BackendName(info.param); }

} // namespace vpt
