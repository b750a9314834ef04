#pragma once
// The one bridge to the task component for the whole run. It logs in to the
// tax server on first use and adds the server-session parameters to every
// call; the rest of the program reaches the server only through Transmit.
#include "exchange/TaskDll.h"

#include <QString>
#include <QStringList>

#include <map>

namespace vpt {

class VO3Dezo : public TBaseTaskDll {
public:
    // An empty path means the component beside the program
    // (application directory + "Doderi" + the platform's library suffix).
    explicit VO3Dezo(const QString &path = QString());

    // The task object of the run, created on first use.
    static VO3Dezo &TaskInstance();
    // Frees the task object (program end), releasing the component.
    static void ReleaseInstance();
    // Replaces the task object by one bound to another component file; the
    // tests and the benchmark point the run at their own component with it.
    static VO3Dezo &ReplaceInstance(const QString &path);
    // The main window's native handle (null when there is none): the task
    // object of the run hands it to the component with every call, however
    // often the object is created or the main window replaced.
    static void SetMainWindow(void *window);
    static void *MainWindow();

    // A fresh 32-character transaction number: the GUID's hex digits with
    // "0" for its dashes, the last four digits dropped.
    virtual QString NewTranSeq();
    // The parameter string with every server-session parameter set, in the
    // fixed order, with a new tranSeq and the current date and time.
    virtual QString AddSessionParams(const QString &params);

    // Logs in with the "login" service; true when the server gave a session.
    // `params` receives the component's "ResultMsgStr".
    bool Login(const QString &configPath, const QString &nsrsbh, QString &params);

    // Logs in first when there is no session yet, the configuration path
    // changed or the call is made for another taxpayer than the session's;
    // repeats a call once after logging in again when the server reports
    // that it no longer knows the session.
    int Transmit(const QString &a, const QString &b, const QString &c, const QString &d, int extFlag, int extArg,
                 QString &data, QString &params) override;
    int ExportData(const QString &a, const QString &b, const QString &c, const QString &d, int extFlag, int extArg,
                   QString &data, QString &params) override;
    int ImportData(const QString &a, const QString &b, const QString &c, const QString &d, int extFlag, int extArg,
                   QString &data, QString &params) override;

    // The server-session fields, by the names they carry in the parameter string.
    QString sessionParam(const QString &name) const;
    void setSessionParam(const QString &name, const QString &value);
    QString lastLoginConfigPath() const { return lastLoginConfig_; }

    // The login request text, without the line break written after it.
    static QString LoginRequest(const QString &nsrsbh);

private:
    bool EnsureLogin(const QString &configPath, const QString &nsrsbh, QString &params);

    std::map<QString, QString> fields_;
    QString lastLoginConfig_;
    QString lastLoginTaxpayer_;
};

} // namespace vpt
