// Window tests need one QApplication for the whole run. The home folder is
// moved into a temporary directory first, so that what the program writes to
// the user's desktop lands there and not on the real one.
#include "app/kit/SkinArt.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(vpt::art::uiFont(12));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
