#pragma once
// Common ground of the bridge tests: a fresh application directory, the
// scripted dialogs, a fixed clock, and a task object bound to a chosen
// component file.
#include "exchange/Gbk.h"
#include "exchange/ServiceCall.h"
#include "exchange/testing/SandboxProcess.h"
#include "exchange/VO3Dezo.h"
#include "store/AppDirectory.h"
#include "store/services/Clock.h"
#include "store/testing/ScriptedDialogService.h"
#include "store/util/TextFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using vpt::harness::HallDownloadStep;

class ExchangeFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        vpt::setAppDirectory(dir_.path());
        dialogs_ = &vpt::ScriptedDialogService::install();
        auto fixed = std::make_unique<vpt::FixedClock>(QDateTime(QDate(2025, 3, 15), QTime(14, 5, 9)));
        clock_ = fixed.get();
        vpt::setClock(std::move(fixed));
        vpt::WriteTextFile(appDir() + QStringLiteral("Duvorurededavaz.ini"), QStringLiteral("[info]\r\nversion=2.1.0\r\n"));
    }

    void TearDown() override
    {
        vpt::VO3Dezo::ReleaseInstance();
        vpt::setClock(nullptr);
    }

    QString appDir() const { return vpt::appDirectory(); }
    QString configPath() const { return appDir() + QStringLiteral("Config/ComponentCfg.xml"); }

    QTemporaryDir dir_;
    vpt::ScriptedDialogService *dialogs_ = nullptr;
    vpt::FixedClock *clock_ = nullptr;
};

// Names the kinds of dialog entries so that a failing comparison reads well.
inline QString DialogTrace(const vpt::ScriptedDialogService &dialogs)
{
    QStringList trace;
    for (const auto &entry : dialogs.entries()) {
        switch (entry.kind) {
        case vpt::ScriptedDialogService::Kind::Info: trace << QStringLiteral("info:") + entry.text; break;
        case vpt::ScriptedDialogService::Kind::Confirm: trace << QStringLiteral("confirm:") + entry.text; break;
        case vpt::ScriptedDialogService::Kind::Wait: trace << QStringLiteral("wait:") + entry.text; break;
        case vpt::ScriptedDialogService::Kind::HideWait: trace << QStringLiteral("hide"); break;
        }
    }
    return trace.join(QLatin1Char('|'));
}

// gtest prints QStrings as UTF-8.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os) { *os << '"' << text.toStdString() << '"'; }
QT_END_NAMESPACE
