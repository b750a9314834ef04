#pragma once
// What the client and the task component agree on: the entry-point shapes,
// the buffer sizes, the result codes, and the HTTP exchange between the
// component and the tax server (written up in docs/protocol.md).
#include <cstddef>
#include <cstdint>

#if defined(_WIN32) && !defined(_WIN64)
#define VPT_TASK_CALL __stdcall
#else
#define VPT_TASK_CALL
#endif

namespace vpt::task {

// Buffers the client allocates for every call, terminating zero included.
inline constexpr std::size_t kDataBufferSize = 10'240'000;
inline constexpr std::size_t kParamBufferSize = 102'400;
inline constexpr std::size_t kConnectedBufferSize = 10'240;

extern "C" {
using DataCallFn = int32_t VPT_TASK_CALL (*)(void *window, const char *configPath,
                                             const char *serviceName, const char *nsrsbh,
                                             const char *requestPackage, char *data, char **params);
using DataCallExFn = int32_t VPT_TASK_CALL (*)(void *window, const char *configPath,
                                               const char *serviceName, const char *nsrsbh,
                                               const char *requestPackage, int32_t extFlag,
                                               int32_t extArg, char *data, char **params);
using IsConnectedFn = uint8_t VPT_TASK_CALL (*)(void *window, const char *a, const char *b,
                                                char **buffer);
}

// Results of the data entry points. The client treats every non-zero value as
// a failure and shows "ResultMsgStr"; only kSessionUnknown changes what it does.
enum Result : int32_t {
    kOk = 0,
    kRefused = 1,          // the server answered and declined the request
    kSessionUnknown = 2,   // the server does not know the session: log in again
    kTransportFailed = 3,  // no connection, time-out, HTTP error status
    kBadAnswer = 4,        // the server's answer could not be read
    kTooLarge = 5,         // an answer or parameter string does not fit its buffer
    kBadRequest = 6,       // unreadable configuration, package or request file
    kLocalFileFailed = 7,  // an answer file could not be written
};

// The HTTP exchange.
namespace wire {
inline constexpr char kServicePath[] = "/taxml/";          // + service name, POST
inline constexpr char kHealthPath[] = "/health";           // GET, answers "ok"
inline constexpr char kFieldParams[] = "params";           // session parameter string
inline constexpr char kFieldPackageParams[] = "package";   // the package's ParamList as a parameter string
inline constexpr char kFieldTarget[] = "target";           // the package's TargetName
inline constexpr char kFieldMode[] = "mode";               // transmit, export or import
inline constexpr char kFieldExtension[] = "ext";           // "flag,argument" of the Ex entry points
inline constexpr char kFieldData[] = "data";               // the caller's data text (export)
inline constexpr char kFieldFile[] = "file";               // one part per request file
inline constexpr char kAnswerRoot[] = "Answer";
inline constexpr char kAnswerCodeOk[] = "0";
inline constexpr char kAnswerCodeSession[] = "SESSION";
} // namespace wire

} // namespace vpt::task
