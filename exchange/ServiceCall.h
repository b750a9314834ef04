#pragma once
// The one pattern of every server call: the request file, the request
// package, the plain and the hall-bound call, and the walk over the response
// package. Windows use RunServiceStep and supply the request text and a
// response reader; nothing else of the pattern is repeated in a window.
#include <QString>

#include <functional>

namespace vpt {

// The two codes of the current tax service hall, from the session.
struct HallCodes {
    QString sjrydm;
    QString swjgdm;   // tax office code; empty when no hall is current
};

enum class CallKind { Plain, HallBound };
enum class RequestEncoding { Utf8, Gbk };   // Gbk only for the deduction-information query
enum class FileFilter { TaxMlOnly, Every };

// Application directory + "Temp/taxML_" + subject + "_" + start + "_" + end
// + "_" + the current time "hhnnss" + "_1_V1.0.xml". Characters of the
// subject that cannot stand in a file name ("/", "\", ":", ...) become "_".
QString RequestFilePath(const QString &subject, const QString &periodStart, const QString &periodEnd);

// Creates "Temp" as needed and writes (or overwrites) the file. False when it
// cannot be written, or when GBK is asked for and the text has a character
// that GBK lacks.
bool WriteRequestFile(const QString &path, const QString &text, RequestEncoding encoding = RequestEncoding::Utf8);

// The request package that travels with every call, byte for byte as the
// component expects it (before the conversion to GBK).
QString BuildRequestPackage(const QString &requestFile, const HallCodes &hall, const QString &ewmFlag,
                            const QString &qlcFlag, const QString &handlerName, CallKind kind);

// Sets the per-call session fields on the task object and transmits.
int SendPackage(const QString &configPath, const QString &serviceCode, const QString &nsrsbh, const QString &djxh,
                const QString &package, QString &response, QString &params);

struct ServiceCallArgs {
    QString nsrsbh;        // taxpayer identification number of the call
    QString djxh;          // registration serial number (empty for natural persons)
    QString requestFile;
    QString serviceCode;
    QString ewmFlag;       // "Y" only in the 2D-code declaration
    QString qlcFlag;       // the window's full-process flag
    QString handlerName;   // only for "CG06"
    HallCodes hall;
};

// The plain service call. False with `errorText` set when the call failed.
bool CallService(const ServiceCallArgs &args, QString &errorText, QString &responsePackage);
// The hall-bound call: refused before anything is sent when no hall is
// current outside full-process mode.
bool CallServiceHallBound(const ServiceCallArgs &args, QString &errorText, QString &responsePackage);

// Reads one response file; true when its content counts as success.
using ResponseReader = std::function<bool(const QString &file)>;

// Hands the listed files (by default only those whose path contains
// "taxML_", any case) to the reader; the last reader's result decides, no
// such file gives `defaultResult`. A package that is not XML gives
// `defaultResult` too, and *unreadable (when given) says why.
bool WalkResponsePackage(const QString &package, const ResponseReader &reader, bool defaultResult,
                         FileFilter filter = FileFilter::TaxMlOnly, QString *unreadable = nullptr);

// Steps S1 to S6 of a window's server call.
struct ServiceStep {
    QString serviceCode;
    CallKind kind = CallKind::Plain;
    QString waitText;           // empty: no wait window
    QString subject;            // identifier in the request file name
    QString periodStart;        // login month, "yyyymmdd"
    QString periodEnd;
    QString requestText;
    RequestEncoding encoding = RequestEncoding::Utf8;
    QString nsrsbh;
    QString djxh;
    QString ewmFlag;
    QString qlcFlag;
    QString handlerName;
    HallCodes hall;
    bool defaultResult = false;
    FileFilter filter = FileFilter::TaxMlOnly;
};

// Writes the request, shows the wait window, calls, closes the wait window,
// then either shows the failure text (false) or walks the response package.
bool RunServiceStep(const ServiceStep &step, const ResponseReader &reader);

// The failure texts of the pattern.
inline constexpr char16_t kSendFailedText[] = u"数据发送失败，请联系服务商。";
inline constexpr char16_t kNoHallText[] = u"您没有设置默认办税大厅，请先到【办税服务大厅管理】设置默认办税大厅。";
// Also for an answer file its reader cannot make sense of.
inline constexpr char16_t kUnreadableAnswerText[] = u"无法读取税务服务器的应答，请稍后重试。";

} // namespace vpt
