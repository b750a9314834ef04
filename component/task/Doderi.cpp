// The task component's C entry points. Each one copies the caller's texts,
// runs the call, and writes the results back into the caller's buffers
// without ever passing their ends.
#include "component/task/TaskExchange.h"
#include "component/task/Gbk.h"
#include "exchange/core/TaskProtocol.h"

#include <cstring>
#include <exception>
#include <string>

#if defined(_WIN32)
#define DODERI_EXPORT extern "C" __declspec(dllexport)
#else
#define DODERI_EXPORT extern "C" __attribute__((visibility("default")))
#endif

using namespace vpt::task;
using vpt::doderi::CallInput;
using vpt::doderi::Mode;

namespace {

// Reads at most limit bytes, so a caller buffer without a terminator is never read past its size;
// a null pointer gives an empty string.
std::string Text(const char *text, size_t limit = kDataBufferSize)
{
    return text ? std::string(text, strnlen(text, limit)) : std::string();
}

// Shared body of the six data exports: the caller's texts are copied into CallInput so RunCall
// works on copies, and Deliver alone writes back, bounded by the fixed capacities.
int32_t Call(Mode mode, bool extended, const char *configPath, const char *serviceName, const char *nsrsbh,
             const char *requestPackage, int32_t extFlag, int32_t extArg, char *data, char **params)
{
    // params is reached through a pointer to a pointer; with either buffer missing there is
    // nowhere to report, so the call returns without touching anything.
    if (!data || !params || !*params)
        return kBadRequest;
    try {
        CallInput input;
        input.mode = mode;
        input.configPath = Text(configPath);
        input.service = Text(serviceName);
        input.nsrsbh = Text(nsrsbh);
        input.package = Text(requestPackage);
        input.extended = extended;
        input.extFlag = extFlag;
        input.extArg = extArg;
        // Only an export sends the data buffer's content; in the other modes the buffer is output
        // only and its prior content is ignored.
        if (mode == Mode::Export)
            input.data = Text(data, kDataBufferSize);
        // Read up to the same capacity that Deliver later writes back into.
        input.params = Text(*params, kParamBufferSize);
        return vpt::doderi::Deliver(vpt::doderi::RunCall(input), data, kDataBufferSize, params, kParamBufferSize);
    } catch (...) {
        // Nothing may unwind into the caller's frames.
        vpt::doderi::CallOutput failed;
        failed.result = kBadRequest;
        // Converted here because Deliver copies params as they are and the caller expects GBK.
        failed.params = vpt::doderi::Utf8ToGbkLossy("ResultMsgStr=任务组件内部错误。");
        return vpt::doderi::Deliver(failed, data, kDataBufferSize, params, kParamBufferSize);
    }
}

} // namespace

// The non-extended exports pass zero for extFlag and extArg; RunCall adds the extension part only
// when extended is true.
DODERI_EXPORT int32_t VPT_TASK_CALL DataTransmit(void *, const char *configPath, const char *serviceName,
                                                 const char *nsrsbh, const char *requestPackage, char *data,
                                                 char **params)
{
    return Call(Mode::Transmit, false, configPath, serviceName, nsrsbh, requestPackage, 0, 0, data, params);
}

DODERI_EXPORT int32_t VPT_TASK_CALL DataExport(void *, const char *configPath, const char *serviceName,
                                               const char *nsrsbh, const char *requestPackage, char *data,
                                               char **params)
{
    return Call(Mode::Export, false, configPath, serviceName, nsrsbh, requestPackage, 0, 0, data, params);
}

DODERI_EXPORT int32_t VPT_TASK_CALL DataImport(void *, const char *configPath, const char *serviceName,
                                               const char *nsrsbh, const char *requestPackage, char *data,
                                               char **params)
{
    return Call(Mode::Import, false, configPath, serviceName, nsrsbh, requestPackage, 0, 0, data, params);
}

DODERI_EXPORT int32_t VPT_TASK_CALL DataTransmitEx(void *, const char *configPath, const char *serviceName,
                                                   const char *nsrsbh, const char *requestPackage,
                                                   int32_t extFlag, int32_t extArg, char *data, char **params)
{
    return Call(Mode::Transmit, true, configPath, serviceName, nsrsbh, requestPackage, extFlag, extArg, data,
                params);
}

DODERI_EXPORT int32_t VPT_TASK_CALL DataExportEx(void *, const char *configPath, const char *serviceName,
                                                 const char *nsrsbh, const char *requestPackage, int32_t extFlag,
                                                 int32_t extArg, char *data, char **params)
{
    return Call(Mode::Export, true, configPath, serviceName, nsrsbh, requestPackage, extFlag, extArg, data, params);
}

DODERI_EXPORT int32_t VPT_TASK_CALL DataImportEx(void *, const char *configPath, const char *serviceName,
                                                 const char *nsrsbh, const char *requestPackage, int32_t extFlag,
                                                 int32_t extArg, char *data, char **params)
{
    return Call(Mode::Import, true, configPath, serviceName, nsrsbh, requestPackage, extFlag, extArg, data, params);
}

// a: the configuration path; b is not used. The buffer receives the outcome
// as a parameter string with "ResultMsgStr".
DODERI_EXPORT uint8_t VPT_TASK_CALL IsConnected(void *, const char *a, const char *, char **buffer)
{
    std::string message;
    bool ok = false;
    // If CheckServer throws, ok stays false and the message becomes the generic internal-error
    // text.
    try {
        ok = vpt::doderi::CheckServer(Text(a), message);
    } catch (...) {
        message = "任务组件内部错误。";
    }
    if (buffer && *buffer) {
        std::string text = vpt::doderi::Utf8ToGbkLossy("ResultMsgStr=" + message);
        // A message too long for the buffer is replaced by an empty string, not truncated.
        if (text.size() + 1 > kConnectedBufferSize)
            text.clear();
        std::memcpy(*buffer, text.c_str(), text.size() + 1);
    }
    return ok ? 1 : 0;
}

// The shapes the client binds by name.
static_assert(std::is_same_v<decltype(&DataTransmit), DataCallFn>);
static_assert(std::is_same_v<decltype(&DataExport), DataCallFn>);
static_assert(std::is_same_v<decltype(&DataImport), DataCallFn>);
static_assert(std::is_same_v<decltype(&DataTransmitEx), DataCallExFn>);
static_assert(std::is_same_v<decltype(&DataExportEx), DataCallExFn>);
static_assert(std::is_same_v<decltype(&DataImportEx), DataCallExFn>);
static_assert(std::is_same_v<decltype(&IsConnected), IsConnectedFn>);
