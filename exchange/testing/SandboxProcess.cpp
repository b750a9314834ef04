#include "exchange/testing/SandboxProcess.h"

#include "store/util/TextFile.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace vpt::harness {

std::pair<QString, bool> SandboxProcess::runBeside(const QString &sql, bool readOnly) const
{
    std::pair<QString, bool> outcome{{}, false};
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("sandbox-beside"));
        db.setDatabaseName(dataFolder_ + QStringLiteral("/taxsandbox.db"));
        if (readOnly)
            db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            outcome.second = query.exec(sql);
            // Only the first column of the first row is kept. A statement that returns no rows
            // still counts as run, with empty text.
            if (outcome.second && query.next())
                outcome.first = query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("sandbox-beside"));
    return outcome;
}

bool SandboxProcess::start(const QString &program, const QString &dataFolder, const QStringList &options)
{
    dataFolder_ = dataFolder;
    process_.setProgram(program);
    // Port 0 makes the system choose a free port, so the address can only be learned from the
    // sandbox's output.
    process_.setArguments(QStringList{QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--data"), dataFolder}
                          + options);
    // Stderr goes straight to the test's own stderr, so stdout carries only the lines parsed here.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
    if (!process_.waitForStarted())
        return false;
    const QString line = nextLine();
    const qsizetype at = line.indexOf(QStringLiteral("http://"));
    url_ = at < 0 ? QString() : line.mid(at);
    return !url_.isEmpty();
}

QString SandboxProcess::nextLine()
{
    // Each wait lasts up to 30 s, and a partial line without its newline keeps the loop waiting.
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(30000))
            return {};
    }
    return QString::fromUtf8(process_.readLine()).trimmed();
}

void SandboxProcess::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    // A sandbox that ignores the termination request is killed after 10 s, and the last wait reaps
    // the process either way.
    if (!process_.waitForFinished(10000))
        process_.kill();
    process_.waitForFinished();
}

bool WriteComponentConfig(const QString &appDir, const QString &url, int readTimeoutMs)
{
    // appDir is joined without a separator, so it must already end with one.
    return WriteTextFile(appDir + QStringLiteral("Config/ComponentCfg.xml"),
                         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><ComponentCfg><ServerUrl>%1</ServerUrl>"
                                        "<ConnectTimeoutMs>2000</ConnectTimeoutMs><ReadTimeoutMs>%2</ReadTimeoutMs>"
                                        "</ComponentCfg>")
                             .arg(url)
                             .arg(readTimeoutMs));
}

ServiceStep HallDownloadStep(const QString &nsrsbh)
{
    ServiceStep step;
    step.serviceCode = QStringLiteral("CG01");
    step.waitText = QStringLiteral("办税大厅信息下载中，请稍候");
    step.subject = nsrsbh;
    step.periodStart = QStringLiteral("20250301");
    step.periodEnd = QStringLiteral("20250331");
    // The taxpayer number is both the step's subject, which names the request file, and the only
    // field of the request body.
    step.requestText = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><taxML><request><nsrsbh>") + nsrsbh
        + QStringLiteral("</nsrsbh></request></taxML>");
    step.nsrsbh = nsrsbh;
    return step;
}

} // namespace vpt::harness
