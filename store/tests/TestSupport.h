#pragma once
// Shared set-up of the store tests: a fresh application directory in a
// temporary folder, a fixed clock, the scripted dialog service.
#include "store/AppDirectory.h"
#include "store/services/Clock.h"
#include "store/testing/ScriptedDialogService.h"
#include "store/util/Log.h"
#include "store/util/TextFile.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vpt::test {

inline QDateTime fixedNow()
{
    return QDateTime(QDate(2026, 3, 15), QTime(9, 8, 7));
}

// A SQLite file of a few dozen pages whose table pages 2 to 4 were
// overwritten, as a disk or a crash mid-write leaves it: the first page and
// the schema still read.
inline void WriteDamagedDatabase(const QString &file)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("vpt-damage"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE cgs_fpdm(nsrsbh TEXT, fpdm TEXT)")));
        ASSERT_TRUE(q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                                          "INSERT INTO cgs_fpdm SELECT printf('%018d', i), hex(randomblob(20)) FROM n")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("vpt-damage"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_GT(f.size(), 5 * 4096);
    ASSERT_TRUE(f.seek(4096));
    ASSERT_EQ(f.write(QByteArray(3 * 4096, '\x5a')), 3 * 4096);
}

class AppDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        setAppDirectory(dir_.path());
        setClock(std::make_unique<FixedClock>(fixedNow()));
        dialogs_ = &ScriptedDialogService::install();
    }
    void TearDown() override
    {
        setClock(nullptr);
        setAppDirectory(QString());
    }

    QString path(const QString &relative) const { return appDirectory() + relative; }

    // The entries of today's log, without time stamps.
    QStringList logEntries() const
    {
        const QString text = ReadFileText(LogFilePath());
        QStringList entries = text.split(QStringLiteral("\r\n"));
        entries.removeFirst();  // the file starts with the first entry's line break
        for (QString &e : entries)
            e = e.mid(QStringLiteral("yyyymmdd hh:mm:ss ").size());
        return entries;
    }

    QTemporaryDir dir_;
    ScriptedDialogService *dialogs_ = nullptr;
};

} // namespace vpt::test
