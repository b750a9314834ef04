// render_templates <config folder> <output folder>
// Writes one page of each template (blank and filled), the two template
// windows, the payment-code viewer and the certificate page as PNG files.
#include "print/tools/PrintShots.h"
#include "store/AppDirectory.h"
#include "store/dict/DdUtil.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: render_templates <config folder> <output folder>\n");
        return 2;
    }
    QTemporaryDir appDir;
    const QDir config(args.at(1));
    QDir().mkpath(appDir.filePath(QStringLiteral("Config")));
    for (const QString &name : config.entryList(QDir::Files))
        QFile::copy(config.filePath(name), appDir.filePath(QStringLiteral("Config/") + name));
    vpt::setAppDirectory(appDir.path());
    vpt::ResetDdUtil();
    QDir().mkpath(args.at(2));
    const QDir out(args.at(2));

    return WritePrintShots(config, out) == 0 ? 0 : 1;
}
