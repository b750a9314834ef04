#pragma once
// What the window tests share: the scripted dialog service, a check that no
// window was left open, and waiting on conditions instead of time.
#include "store/testing/ScriptedDialogService.h"

#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

class QWidget;

namespace vpt::test {

// The main of a window test program: the home folder moved into a temporary
// directory (what the program writes to the desktop lands there), the
// offscreen platform, one QApplication with the UI font, then every test.
int RunWindowTests(int argc, char **argv);

// Class names of the visible top-level windows.
QStringList VisibleTopLevels();

// Processes events until pred holds; false when it never did.
bool WaitFor(const std::function<bool()> &pred);

// Runs action on the next modal dialog once it is up (the caller then
// enters the code that shows it).
void WhenModalShown(std::function<void(QWidget *)> action);

// Base of every window test: a fresh scripted dialog service, and at the end
// the check that every window the test opened is closed again.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    ScriptedDialogService *dialogs = nullptr;
};

// A window test over a fresh application directory: its own code list file,
// an empty SQLite database with the shipped schema, an empty session and a
// clock standing on 15 March 2026.
class ShellTest : public WindowTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a statement that must succeed.
    void Exec(const QString &statement);
    // The first column of every row.
    QStringList Column(const QString &statement);
    void AddAccount(const QString &nsrsf, const QString &nsrsbh, const QString &storedPassword,
                    const QString &sfzjhm = QString(), const QString &qlcbz = QString());
    void AddHall(const QString &swjgdm, const QString &swjgmc, const QString &sjrydm, const QString &mrbs);
    QString AppDir() const { return dir.path() + QLatin1Char('/'); }

    QTemporaryDir dir;
};

} // namespace vpt::test
