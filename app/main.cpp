// Vurerirer: the vehicle purchase tax client.
#include "app/kit/SkinArt.h"
#include "app/kit/SkinDialogService.h"
#include "app/shell/Startup.h"
#include "app/shell/Tfrmlogin.h"
#include "exchange/VO3Dezo.h"
#include "refdata/registration/Tfrm_nsrReg.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vurerirer"));
    QApplication::setApplicationDisplayName(QStringLiteral("车购税申报"));
    QApplication::setFont(vpt::art::uiFont(13));
    QApplication::setWindowIcon(QIcon(vpt::art::appEmblem(64)));
    vpt::InstallSkinDialogs();
    vpt::SetRegistrationOpener(&vpt::OpenRegistration);
    const int status = vpt::RunVurerirer(vpt::DefaultStartupDeps());
    // The task object lives from the first server call to the end of the run.
    vpt::VO3Dezo::ReleaseInstance();
    return status;
}
