/*
 * Keeps one VO3Dezo for the run, a TBaseTaskDll that adds the tax-server session to each component
 * call. fields_ holds every session parameter by name. AddSessionParams writes them all into a
 * call's parameter string in kSessionOrder, with a fresh tranSeq and the current date and time.
 * Transmit logs in through the "login" service when needed, taking the sessionId from the answer's
 * first file, and retries once when the server reports an unknown session. The main window handle
 * is stored apart from the instance, so it survives replacing the instance.
 */
#include "exchange/VO3Dezo.h"

#include "exchange/ParamString.h"
#include "exchange/TaskPackage.h"
#include "exchange/core/TaxMlNamespace.h"
#include "store/AppDirectory.h"
#include "store/services/Clock.h"
#include "store/util/Folders.h"
#include "store/util/TextFile.h"
#include "store/util/XmlText.h"

#include <QDomDocument>
#include <QFileInfo>
#include <QUuid>

#include <memory>

namespace vpt {
namespace {

constexpr char kApplicationId[] = "VorodorIzirod";
constexpr char kLoginService[] = "login";

// The order in which AddSessionParams writes the session parameters.
const char *const kSessionOrder[] = {
    "sessionId", "clientNo", "clientVersion", "tranSeq", "repeatFlag", "tranReqDate", "tranReqTime", "unique",
    "applicationId", "supplier", "version", "application_authenticateType", "application_password",
    "application_cert", "customerId", "customer_authenticateType", "customer_password", "customer_cert",
    "nsrsbh", "DJXH"};

std::unique_ptr<VO3Dezo> &instance()
{
    // A function-local static, so the object is created by TaskInstance on first use and destroyed
    // at exit unless ReleaseInstance frees it first.
    static std::unique_ptr<VO3Dezo> task;
    return task;
}

void *&mainWindow()
{
    // Kept outside the instance, so a window set before TaskInstance creates the object still
    // reaches it.
    static void *window = nullptr;
    return window;
}

QString DefaultComponentPath()
{
#ifdef _WIN32
    return appDirectory() + QStringLiteral("Doderi.dll");
#else
    return appDirectory() + QStringLiteral("Doderi.so");
#endif
}

} // namespace

VO3Dezo::VO3Dezo(const QString &path) : TBaseTaskDll(path.isEmpty() ? DefaultComponentPath() : path)
{
    // Every name is seeded here. AddSessionParams therefore writes each key, with an empty value
    // if it was never set, and fields_[key] there never inserts a new entry.
    for (const char *name : kSessionOrder)
        fields_[QString::fromLatin1(name)] = QString();
    fields_[QStringLiteral("repeatFlag")] = QStringLiteral("0");
    fields_[QStringLiteral("applicationId")] = QString::fromLatin1(kApplicationId);
    fields_[QStringLiteral("application_authenticateType")] = QStringLiteral("2");
    fields_[QStringLiteral("customer_authenticateType")] = QStringLiteral("2");
}

VO3Dezo &VO3Dezo::TaskInstance()
{
    if (!instance()) {
        instance() = std::make_unique<VO3Dezo>();
        instance()->setWindowHandle(mainWindow());
    }
    return *instance();
}

void VO3Dezo::ReleaseInstance()
{
    instance().reset();
}

VO3Dezo &VO3Dezo::ReplaceInstance(const QString &path)
{
    // The old object is destroyed first, so its library is unloaded before the new one is loaded.
    instance().reset();
    instance() = std::make_unique<VO3Dezo>(path);
    instance()->setWindowHandle(mainWindow());
    return *instance();
}

void VO3Dezo::SetMainWindow(void *window)
{
    mainWindow() = window;
    if (instance())
        instance()->setWindowHandle(window);
}

void *VO3Dezo::MainWindow() { return mainWindow(); }

QString VO3Dezo::sessionParam(const QString &name) const
{
    auto it = fields_.find(name);
    return it == fields_.end() ? QString() : it->second;
}

void VO3Dezo::setSessionParam(const QString &name, const QString &value)
{
    fields_[name] = value;
}

QString VO3Dezo::NewTranSeq()
{
    // WithBraces gives 38 characters: a brace, 32 hex digits with four dashes, and a brace. After
    // the replacements, the digits and zeros fill positions 1 to 36 between "L" and "R". mid(1,
    // 32) keeps the first 32 of those 36, so neither letter and none of the last four hex digits
    // remain.
    QString guid = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    guid.replace(QLatin1Char('-'), QLatin1Char('0'));
    guid.replace(QLatin1Char('{'), QLatin1Char('L'));
    guid.replace(QLatin1Char('}'), QLatin1Char('R'));
    return guid.mid(1, 32);
}

QString VO3Dezo::AddSessionParams(const QString &params)
{
    const QDateTime now = clock().now();
    // applicationId is reset on every call, so a value stored with setSessionParam never reaches
    // the parameter string.
    fields_[QStringLiteral("applicationId")] = QString::fromLatin1(kApplicationId);
    fields_[QStringLiteral("tranReqDate")] = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    fields_[QStringLiteral("tranReqTime")] = now.time().toString(QStringLiteral("HH:mm:ss"));
    QString out = params;
    for (const char *name : kSessionOrder) {
        const QString key = QString::fromLatin1(name);
        // tranSeq is generated anew for each call and never stored in fields_.
        out = SetParam(out, key, key == QLatin1String("tranSeq") ? NewTranSeq() : fields_[key]);
    }
    return out;
}

QString VO3Dezo::LoginRequest(const QString &nsrsbh)
{
    const QString ns = QString::fromLatin1(kTaxMlNamespace);
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><taxML xsi:type=\"NfnsrdlyzRequest\" bbh=\"String\""
                          " xmlbh=\"String\" xmlmc=\"String\"  xsi:schemaLocation=\"")
        + ns + QStringLiteral(" TaxMLBw_nsrdlyz_Resquest_V1.0.xsd\" xmlns=\"") + ns
        + QStringLiteral("\"  xmlns:xsi=\"") + QString::fromLatin1(kXmlSchemaInstanceNamespace)
        + QStringLiteral("\"> <nsrsbh>") + XmlEscape(nsrsbh)
        + QStringLiteral("</nsrsbh> <cert></cert> <random></random><signValue></signValue></taxML>");
}

bool VO3Dezo::Login(const QString &configPath, const QString &nsrsbh, QString &params)
{
    // Cleared first, so a failed login leaves no session and the next Transmit tries again. The
    // login's own parameters carry an empty sessionId.
    fields_[QStringLiteral("sessionId")].clear();
    QString loginParams = AddSessionParams(QString());

    // Each login gets its own folder, named by a fresh transaction number.
    const QString folder = appDirectory() + QStringLiteral("temp/") + NewTranSeq();
    const QString file = folder + QStringLiteral("/login.xml");
    // The request text carries the stored nsrsbh session field, while the component call below
    // gets the `nsrsbh` argument.
    if (!ForceFolders(folder)
        || !WriteTextFile(file, LoginRequest(sessionParam(QStringLiteral("nsrsbh"))) + QStringLiteral("\r\n")))
        throw TaskDllError("the login request could not be written");
    const QString target = QFileInfo(file).completeBaseName() + QStringLiteral(".zip");
    const QString package = BuildPackageXml({file}, target, QString());

    QString response;
    // extFlag 0 selects the plain DataTransmit export. loginParams goes in with the session fields
    // and comes back with the component's answer parameters.
    const int r = TBaseTaskDll::Transmit(configPath, QString::fromLatin1(kLoginService), nsrsbh, package, 0, 0,
                                         response, loginParams);
    QStringList files;
    QString packageParams;
    // The config and taxpayer of the last login are recorded whenever the answer parses with at
    // least one file, even if that file yields no session id.
    if (r == 0 && ParsePackage(response, files, packageParams) && !files.isEmpty()) {
        QDomDocument answer;
        if (answer.setContent(ReadFileBytes(files.first()))) {
            fields_[QStringLiteral("sessionId")] =
                answer.documentElement().firstChildElement(QStringLiteral("sessionId")).text();
        }
        lastLoginConfig_ = configPath;
        lastLoginTaxpayer_ = nsrsbh;
    }
    params = SetParam(params, QStringLiteral("ResultMsgStr"), GetParam(loginParams, QStringLiteral("ResultMsgStr")));
    // Success needs both a zero result and a non-empty session id, so a reply without a sessionId
    // counts as a failed login.
    return r == 0 && !fields_[QStringLiteral("sessionId")].isEmpty();
}

bool VO3Dezo::EnsureLogin(const QString &configPath, const QString &nsrsbh, QString &params)
{
    // Login works on a copy. The caller's params gain only ResultMsgStr, only on failure, and a
    // fixed message is used when the component gave none.
    QString loginParams = params;
    if (Login(configPath, nsrsbh, loginParams))
        return true;
    QString message = GetParam(loginParams, QStringLiteral("ResultMsgStr"));
    if (message.isEmpty())
        message = QStringLiteral("登录失败！无法发送数据请求！");
    params = SetParam(params, QStringLiteral("ResultMsgStr"), message);
    return false;
}

int VO3Dezo::Transmit(const QString &a, const QString &b, const QString &c, const QString &d, int extFlag,
                      int extArg, QString &data, QString &params)
{
    // A server session is opened for one taxpayer; a call for another one
    // (a re-login as another account, a registration) opens its own.
    if (sessionParam(QStringLiteral("sessionId")).isEmpty() || a != lastLoginConfig_ || c != lastLoginTaxpayer_) {
        if (!EnsureLogin(a, c, params))
            return -1;
    }
    // The caller's parameters are saved so the retry starts from them, not from a string already
    // filled with the first attempt's session fields and answers.
    const QString callerParams = params;
    params = AddSessionParams(callerParams);
    int r = TBaseTaskDll::Transmit(a, b, c, d, extFlag, extArg, data, params);
    // Any other result, success or error, is returned unchanged; only task::kSessionUnknown
    // triggers the retry.
    if (r != task::kSessionUnknown)
        return r;
    // The server forgot the session (restart, expiry): one fresh login and
    // one more attempt, so the run does not stay cut off until it restarts.
    fields_[QStringLiteral("sessionId")].clear();
    params = callerParams;
    if (!EnsureLogin(a, c, params))
        return -1;
    params = AddSessionParams(callerParams);
    data.clear();
    return TBaseTaskDll::Transmit(a, b, c, d, extFlag, extArg, data, params);
}

int VO3Dezo::ExportData(const QString &a, const QString &b, const QString &c, const QString &d, int extFlag,
                        int extArg, QString &data, QString &params)
{
    // ExportData and ImportData only add the session fields and never log in, so they rely on a
    // session opened by an earlier Login or Transmit.
    params = AddSessionParams(params);
    return TBaseTaskDll::ExportData(a, b, c, d, extFlag, extArg, data, params);
}

int VO3Dezo::ImportData(const QString &a, const QString &b, const QString &c, const QString &d, int extFlag,
                        int extArg, QString &data, QString &params)
{
    params = AddSessionParams(params);
    return TBaseTaskDll::ImportData(a, b, c, d, extFlag, extArg, data, params);
}

} // namespace vpt
