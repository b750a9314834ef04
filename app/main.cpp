// Vurerirer: the vehicle purchase tax client.
#include "app/kit/SkinArt.h"
#include "app/kit/SkinDialogService.h"
#include "app/shell/Startup.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vurerirer"));
    QApplication::setApplicationDisplayName(QStringLiteral("车购税申报"));
    QApplication::setFont(vpt::art::uiFont(13));
    QApplication::setWindowIcon(QIcon(vpt::art::appEmblem(64)));
    vpt::InstallSkinDialogs();
    return vpt::RunVurerirer(vpt::DefaultStartupDeps());
}
