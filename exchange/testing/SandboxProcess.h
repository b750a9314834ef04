#pragma once
// Starts taxsandbox as a child process on 127.0.0.1 with a port the system
// picks, for the end-to-end tests and the benchmark.
#include "exchange/ServiceCall.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <utility>

namespace vpt::harness {

class SandboxProcess {
public:
    ~SandboxProcess() { stop(); }

    // Starts `program` with the data folder and `options`, and waits for its
    // first line, which names the address. False when it did not come up.
    bool start(const QString &program, const QString &dataFolder, const QStringList &options = {});
    // SIGTERM, then waits for the exit.
    void stop();

    // The next line the sandbox writes after the first (empty when none
    // comes).
    QString nextLine();

    // Runs `sql` on its own connection to the running sandbox's database
    // (kept in WAL mode, so a connection beside it is safe), as only a test
    // may: the first value it reads, and whether it ran.
    std::pair<QString, bool> runBeside(const QString &sql, bool readOnly) const;

    const QString &url() const { return url_; }
    int exitCode() const { return process_.exitCode(); }
    // Ended by itself with status 0, not by a crash.
    bool exitedCleanly() const { return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0; }

private:
    QProcess process_;
    QString url_;
    QString dataFolder_;
};

// Writes Config/ComponentCfg.xml under `appDir` pointing at `url`.
bool WriteComponentConfig(const QString &appDir, const QString &url, int readTimeoutMs = 30000);

// The halls download (CG01) as the halls window would run it in March 2025.
ServiceStep HallDownloadStep(const QString &nsrsbh);

} // namespace vpt::harness
