#pragma once
// One call of the task component, free of the C entry-point plumbing so that
// it can be tested with small buffers: read the configuration and the request
// package, send the request files and parameters to the tax server, write the
// answer files and describe them in a response package.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vpt::doderi {

enum class Mode { Transmit, Export, Import };

// Texts as the client passed them (GBK).
struct CallInput {
    Mode mode = Mode::Transmit;
    std::string configPath;
    std::string service;
    std::string nsrsbh;
    std::string package;
    bool extended = false;
    int32_t extFlag = 0;
    int32_t extArg = 0;
    std::string data;      // the caller's data text (export only)
    std::string params;
};

// Texts for the client (GBK).
struct CallOutput {
    int32_t result = 0;
    std::string package;   // response package, empty on failure
    std::string params;    // the caller's parameter string with "ResultMsgStr"
    std::vector<std::string> answerFiles;   // written by this call (UTF-8 paths)
};

CallOutput RunCall(const CallInput &input);

// Copies the output into the caller's buffers (capacities include the
// terminating zero). Output that would not fit is never written past the
// end: the call then fails with kTooLarge and a message. A failed call
// leaves the data buffer empty and none of its answer files on disk.
int32_t Deliver(const CallOutput &output, char *data, std::size_t dataCapacity,
                char **params, std::size_t paramCapacity);

// More answer files than any service sends; an answer with more is refused
// before anything is written.
inline constexpr std::size_t kMaxAnswerFiles = 64;

// The server's answer body (UTF-8) as the component reads it.
struct ServerAnswer {
    std::string code;
    std::string message;
    std::string params;
    std::vector<std::string> files;   // each answer file's text, in order
};

enum class AnswerRead { Ok, Unreadable, TooManyFiles };

AnswerRead ReadAnswer(std::string_view body, ServerAnswer &answer);

// Asks the server whether it answers; `message` (UTF-8) tells the outcome.
bool CheckServer(const std::string &configPathGbk, std::string &message);

} // namespace vpt::doderi
