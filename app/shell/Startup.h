#pragma once
// The program's start: one copy only, the session, the application folder,
// the database connection, the login, then the main window until it closes.
// Everything it reaches outside itself comes in through StartupDeps, so the
// whole sequence runs inside a test.
#include <QString>
#include <functional>

namespace vpt {

struct StartupDeps {
    QString lockFolder;                   // where the single-instance lock lives
    QString appDir;                       // the application directory
    std::function<bool()> loadConnection; // makes ConnectionString() usable
    std::function<bool()> runLogin;       // true when the user logged in
    std::function<int()> runEventLoop;    // runs until the main window closed
};

// The real program's dependencies.
StartupDeps DefaultStartupDeps();

// Runs the program; the process exit code.
int RunVurerirer(const StartupDeps &deps);

} // namespace vpt
