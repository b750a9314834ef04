// Window tests need one QApplication for the whole run. The home folder is
// moved into a temporary directory first, so that what the program writes to
// the user's desktop lands there and not on the real one.
#include "app/tests/AppTestSupport.h"
#include "app/shell/InstanceGuard.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // The start-up tests need a copy of the program that dies while holding
    // the single-instance lock: this very program, asked to.
    if (argc == 3 && std::strcmp(argv[1], "--hold-guard-and-die") == 0) {
        QCoreApplication core(argc, argv);
        vpt::InstanceGuard guard(QString::fromLocal8Bit(argv[2]));
        std::_Exit(guard.acquire() ? 3 : 4);
    }
    return vpt::test::RunWindowTests(argc, argv);
}
