/*
 * Exports the C entry points that the bridge binds when it loads this module as a task component.
 * Every data call, plain or Ex, goes through Answer. Answer logs the arguments into the file-wide
 * script and replies with the next queued answer. Tests fill the queue and read the log through
 * FakeTaskControl.
 */
#include "exchange/tests/fakes/FakeTask.h"
#include "exchange/core/TaskProtocol.h"

#include <cstring>

#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// One script per loaded module, shared by every entry point.
FakeTaskScript script;

int32_t Answer(void *window, const char *entry, const char *config, const char *service, const char *nsrsbh,
               const char *package, int32_t extFlag, int32_t extArg, char *data, char **params)
{
    // The parameter block and the data buffer are recorded before Answer overwrites them.
    FakeTaskCall call{window, entry, config, service, nsrsbh, package, *params, data, extFlag, extArg};
    script.calls.push_back(call);
    FakeTaskAnswer answer;
    // An empty queue gives the default answer: result 0 and an empty package.
    if (!script.answers.empty()) {
        answer = script.answers.front();
        script.answers.pop_front();
    }
    // Copies the package and its terminating NUL, so the caller's buffer must hold size()+1 bytes.
    std::memcpy(data, answer.package.c_str(), answer.package.size() + 1);
    if (!answer.params.empty()) {
        // With ownParamBlock, *params is pointed at the script's own string, which lives until the
        // next such answer or a reset. Otherwise the text is copied into the caller's block.
        if (script.ownParamBlock) {
            script.ownBlock = answer.params;
            *params = script.ownBlock.data();
        } else {
            std::memcpy(*params, answer.params.c_str(), answer.params.size() + 1);
        }
    }
    return answer.result;
}

} // namespace

FAKE_EXPORT FakeTaskScript *FakeTaskControl() { return &script; }

// The plain entries pass 0 for extFlag and extArg; #name records which export was called.
#define FAKE_DATA_CALL(name)                                                                            \
    FAKE_EXPORT int32_t name(void *w, const char *c, const char *s, const char *n, const char *p, char *d, \
                             char **params)                                                               \
    {                                                                                                     \
        return Answer(w, #name, c, s, n, p, 0, 0, d, params);                                             \
    }
#define FAKE_DATA_CALL_EX(name)                                                                          \
    FAKE_EXPORT int32_t name(void *w, const char *c, const char *s, const char *n, const char *p, int32_t f, \
                             int32_t a, char *d, char **params)                                            \
    {                                                                                                      \
        return Answer(w, #name, c, s, n, p, f, a, d, params);                                              \
    }

FAKE_DATA_CALL(DataTransmit)
FAKE_DATA_CALL(DataExport)
FAKE_DATA_CALL(DataImport)
FAKE_DATA_CALL_EX(DataTransmitEx)
FAKE_DATA_CALL_EX(DataExportEx)
FAKE_DATA_CALL_EX(DataImportEx)

FAKE_EXPORT uint8_t IsConnected(void *, const char *, const char *, char **buffer)
{
    // Ignores its inputs and always reports a connection.
    std::strcpy(*buffer, "ResultMsgStr=up");
    return 1;
}
