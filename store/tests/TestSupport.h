#pragma once
// Shared set-up of the store tests: a fresh application directory in a
// temporary folder, a fixed clock, the scripted dialog service.
#include "store/AppDirectory.h"
#include "store/services/Clock.h"
#include "store/testing/ScriptedDialogService.h"
#include "store/util/Log.h"
#include "store/util/TextFile.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vpt::test {

inline QDateTime fixedNow()
{
    return QDateTime(QDate(2026, 3, 15), QTime(9, 8, 7));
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
