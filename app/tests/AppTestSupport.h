#pragma once
// What the window tests share: the scripted dialog service, a check that no
// window was left open, and waiting on conditions instead of time.
#include "store/services/ScriptedDialogService.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

class QWidget;

namespace vpt::test {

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

} // namespace vpt::test
