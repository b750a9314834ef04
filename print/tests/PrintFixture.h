/*
 * Gives each test a throwaway application directory whose Config folder holds copies of the files
 * in VPT_CONFIG_DIR. It also installs the scripted dialog service, the PDF print service writing
 * into out, and a fixed clock, and TearDown unsets each of them again. ResetDdUtil runs in SetUp
 * after the directory is set and again in TearDown.
 */
#pragma once
// A fresh application directory per test (Config/ with the shipped templates
// and code lists, nothing else), the scripted dialog service and the PDF
// printing service.
#include "print/services/PdfPrintService.h"
#include "store/AppDirectory.h"
#include "store/dict/DdUtil.h"
#include "store/services/Clock.h"
#include "store/testing/ScriptedDialogService.h"

#include <QApplication>
#include <QWidget>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class PrintFixture : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        appDir = tmp.path() + QStringLiteral("/app/");
        ASSERT_TRUE(QDir().mkpath(appDir + QStringLiteral("Config")));
        const QDir config(QStringLiteral(VPT_CONFIG_DIR));
        for (const QString &name : config.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(config.filePath(name), appDir + QStringLiteral("Config/") + name));
        vpt::setAppDirectory(appDir);
        vpt::ResetDdUtil();
        dialogs = &vpt::ScriptedDialogService::install();
        printer = &vpt::PdfPrintService::install(tmp.path() + QStringLiteral("/out"));
        vpt::setClock(std::make_unique<vpt::FixedClock>(QDateTime(QDate(2026, 3, 15), QTime(9, 30))));
    }

    void TearDown() override
    {
        // Windows left open are closed first, while the services they were opened with are still
        // installed.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                w->close();
        vpt::setPrintService(nullptr);
        vpt::setClock(nullptr);
        vpt::setDialogService(nullptr);
        vpt::setAppDirectory(QString());
        vpt::ResetDdUtil();
    }

    // Plays a system without printers from here on.
    void removePrinters()
    {
        // Installing again with an empty printer list replaces printer, so prints from here on see
        // no printers.
        printer = &vpt::PdfPrintService::install(tmp.path() + QStringLiteral("/out"), {});
    }

    QTemporaryDir tmp;
    QString appDir;
    vpt::ScriptedDialogService *dialogs = nullptr;
    vpt::PdfPrintService *printer = nullptr;
};
