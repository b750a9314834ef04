#pragma once
// One call of the task component, free of the C entry-point plumbing so that
// it can be tested with small buffers: read the configuration and the request
// package, send the request files and parameters to the tax server, write the
// answer files and describe them in a response package.
#include <cstddef>
#include <cstdint>
#include <string>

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
};

CallOutput RunCall(const CallInput &input);

// Copies the output into the caller's buffers (capacities include the
// terminating zero). Output that would not fit is never written past the
// end: the call then fails with kTooLarge and a message.
int32_t Deliver(const CallOutput &output, char *data, std::size_t dataCapacity,
                char **params, std::size_t paramCapacity);

// Asks the server whether it answers; `message` (UTF-8) tells the outcome.
bool CheckServer(const std::string &configPathGbk, std::string &message);

} // namespace vpt::doderi
