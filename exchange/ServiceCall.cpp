/*
 * Carries out every server call. RunServiceStep writes the request text to a Temp file named from
 * the subject, period and time. It then wraps that path, the hall codes and the flags into a
 * request package and sends it through the shared task object on a worker thread while a wait
 * window shows. Last, it hands the files listed in the response package to the caller's reader. A
 * failure to write, send or parse is logged or shown to the user and gives false, and no reader
 * runs. The hall-bound call first refuses when no hall is current outside full-process mode.
 */
#include "exchange/ServiceCall.h"

#include "exchange/Gbk.h"
#include "exchange/OffUiThread.h"
#include "exchange/ParamString.h"
#include "exchange/TaskPackage.h"
#include "exchange/VO3Dezo.h"
#include "store/AppDirectory.h"
#include "store/services/Clock.h"
#include "store/services/DialogService.h"
#include "store/util/Folders.h"
#include "store/util/Ini.h"
#include "store/util/Log.h"
#include "store/util/TextFile.h"
#include "store/util/XmlText.h"

#include <QDomDocument>
#include <QFileInfo>

#include <exception>

namespace vpt {
namespace {

constexpr char kClientNo[] = "91515856301366";

QString Param(const QString &name, const QString &value)
{
    // Only the value is escaped; the names passed in this file are fixed literals.
    return QStringLiteral("<Param><Name>") + name + QStringLiteral("</Name><Value>") + XmlEscape(value)
        + QStringLiteral("</Value></Param>");
}

bool Call(const ServiceCallArgs &args, CallKind kind, QString &errorText, QString &responsePackage)
{
    try {
        const QString package = BuildRequestPackage(args.requestFile, args.hall, args.ewmFlag, args.qlcFlag,
                                                    args.handlerName, kind);
        const QString configPath = appDirectory() + QStringLiteral("Config/ComponentCfg.xml");
        QString params;
        QString response;
        // A result of 0 means success; any other result takes its message from ResultMsgStr in the
        // returned parameter string.
        const int r = SendPackage(configPath, args.serviceCode, args.nsrsbh, args.djxh, package, response, params);
        if (r == 0) {
            responsePackage = response;
            return true;
        }
        errorText = GetParam(params, QStringLiteral("ResultMsgStr"));
        return false;
    } catch (const std::exception &error) {
        WriteLog(QStringLiteral("%1: %2").arg(args.serviceCode, QString::fromLocal8Bit(error.what())));
        errorText = QString::fromUtf16(kSendFailedText);
        return false;
    }
}

// The subject is typed by the user; a separator or a drive colon in it would
// move the request file out of Temp ("../..") or fail on Windows, so whatever
// cannot stand in a file name becomes "_". A well-formed identifier has none.
QString FileNamePart(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        // Control characters below 0x20 and the nine reserved characters all become "_", so
        // "a/b:c" turns into "a_b_c".
        if (c.unicode() < 0x20 || QStringView(u"\\/:*?\"<>|").contains(c))
            c = QLatin1Char('_');
    }
    return out;
}

} // namespace

QString RequestFilePath(const QString &subject, const QString &periodStart, const QString &periodEnd)
{
    // With subject "x/y", start S and end E at 14:05:09, the path ends
    // "Temp/taxML_x_y_S_E_140509_1_V1.0.xml"; the hour is on the 24-hour clock.
    return appDirectory() + QStringLiteral("Temp/taxML_") + FileNamePart(subject) + QLatin1Char('_') + periodStart
        + QLatin1Char('_') + periodEnd + QLatin1Char('_') + clock().now().toString(QStringLiteral("HHmmss"))
        + QStringLiteral("_1_V1.0.xml");
}

bool WriteRequestFile(const QString &path, const QString &text, RequestEncoding encoding)
{
    bool complete = true;
    // complete stays true for UTF-8. With GBK, a character that has no code makes it false and
    // nothing is written.
    const QByteArray bytes = encoding == RequestEncoding::Gbk ? ToGbk(text, &complete) : text.toUtf8();
    if (!complete || !ForceFolders(QFileInfo(path).absolutePath()))
        return false;
    return WriteTextFile(path, bytes);
}

QString BuildRequestPackage(const QString &requestFile, const HallCodes &hall, const QString &ewmFlag,
                            const QString &qlcFlag, const QString &handlerName, CallKind kind)
{
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?><Packages><Package><TargetName></TargetName>"
                                 "<Files><File>")
        + XmlEscape(requestFile) + QStringLiteral("</File></Files><ParamList>");
    xml += Param(QStringLiteral("sjrydm"), hall.sjrydm);
    xml += Param(QStringLiteral("swjgdm"), hall.swjgdm);
    // The flag is added only when it is exactly "Y"; any other value leaves it out.
    if (ewmFlag == QLatin1String("Y"))
        xml += Param(QStringLiteral("EWMFlag"), QStringLiteral("Y"));
    if (qlcFlag == QLatin1String("Y"))
        xml += Param(kind == CallKind::Plain ? QStringLiteral("QLCBZ") : QStringLiteral("sfqlc"), QStringLiteral("Y"));
    if (!handlerName.isEmpty())
        xml += Param(QStringLiteral("jbrmc"), handlerName);
    xml += QStringLiteral("</ParamList></Package></Packages>");
    return xml;
}

int SendPackage(const QString &configPath, const QString &serviceCode, const QString &nsrsbh, const QString &djxh,
                const QString &package, QString &response, QString &params)
{
    // The task object is one shared instance, so the caller's identifiers and the client fields
    // are set again before every transmit.
    VO3Dezo &task = VO3Dezo::TaskInstance();
    task.setSessionParam(QStringLiteral("application_authenticateType"), QStringLiteral("2"));
    task.setSessionParam(QStringLiteral("clientNo"), QString::fromLatin1(kClientNo));
    task.setSessionParam(QStringLiteral("clientVersion"), ReadClientVersion());
    task.setSessionParam(QStringLiteral("nsrsbh"), nsrsbh);
    task.setSessionParam(QStringLiteral("DJXH"), djxh);
    return task.Transmit(configPath, serviceCode, nsrsbh, package, 0, 0, response, params);
}

bool CallService(const ServiceCallArgs &args, QString &errorText, QString &responsePackage)
{
    return Call(args, CallKind::Plain, errorText, responsePackage);
}

bool CallServiceHallBound(const ServiceCallArgs &args, QString &errorText, QString &responsePackage)
{
    // The refusal needs both an empty tax office code and a full-process flag other than "Y"; with
    // qlcFlag "Y" the call goes out even with no hall.
    if (args.qlcFlag != QLatin1String("Y") && args.hall.swjgdm.isEmpty()) {
        errorText = QString::fromUtf16(kNoHallText);
        return false;
    }
    return Call(args, CallKind::HallBound, errorText, responsePackage);
}

bool WalkResponsePackage(const QString &package, const ResponseReader &reader, bool defaultResult, FileFilter filter,
                         QString *unreadable)
{
    QDomDocument document;
    QString error;
    // A package that does not parse gives defaultResult and reports the parser's message, or "not
    // XML" when the parser gave none.
    if (!document.setContent(package, &error)) {
        if (unreadable)
            *unreadable = error.isEmpty() ? QStringLiteral("not XML") : error;
        return defaultResult;
    }
    bool result = defaultResult;
    // Walks each child of the root element, and within it each entry under its Files element.
    for (QDomElement item = document.documentElement().firstChildElement(); !item.isNull();
         item = item.nextSiblingElement()) {
        for (QDomElement entry = item.firstChildElement(QStringLiteral("Files")).firstChildElement(); !entry.isNull();
             entry = entry.nextSiblingElement()) {
            const QString file = entry.text();
            // The match is case-insensitive through toUpper, so "Temp/TaxMl_a.xml" passes while
            // "Temp/a.xml" is skipped.
            if (filter == FileFilter::TaxMlOnly && !file.toUpper().contains(QLatin1String("TAXML_")))
                continue;
            // Each reader result replaces the previous one, so the last file decides, yet every
            // file is still read.
            result = reader(file);
        }
    }
    return result;
}

bool RunServiceStep(const ServiceStep &step, const ResponseReader &reader)
{
    const QString file = RequestFilePath(step.subject, step.periodStart, step.periodEnd);
    if (!WriteRequestFile(file, step.requestText, step.encoding)) {
        WriteLog(QStringLiteral("%1: the request file %2 could not be written").arg(step.serviceCode, file));
        ShowInfo(QString::fromUtf16(kSendFailedText));
        return false;
    }
    // The wait window appears only for a non-empty waitText.
    const bool wait = !step.waitText.isEmpty();
    if (wait)
        ShowWait(step.waitText);
    const ServiceCallArgs args{step.nsrsbh, step.djxh, file, step.serviceCode, step.ewmFlag,
                               step.qlcFlag, step.handlerName, step.hall};
    QString errorText, response;
    bool ok = false;
    // The call runs on a worker thread; ok, errorText and response are captured by reference and
    // read only after the call has finished.
    RunOffUiThread([&] {
        ok = step.kind == CallKind::HallBound ? CallServiceHallBound(args, errorText, response)
                                              : CallService(args, errorText, response);
    });
    if (wait)
        HideWait();
    // A failed call shows its error text, and the reader never runs.
    if (!ok) {
        ShowInfo(errorText);
        return false;
    }
    QString unreadable;
    const bool result = WalkResponsePackage(response, reader, step.defaultResult, step.filter, &unreadable);
    // A response that cannot be parsed returns false whatever defaultResult says.
    if (!unreadable.isEmpty()) {
        // The call went through, so the server may have acted on it: the
        // user must hear that its answer was lost, not see nothing happen.
        WriteLog(QStringLiteral("%1: the response package cannot be read (%2): %3")
                     .arg(step.serviceCode, unreadable, response.left(200)));
        ShowInfo(QString::fromUtf16(kUnreadableAnswerText));
        return false;
    }
    return result;
}

} // namespace vpt
