// The connection component: turns Vurerirer.dbc into the program's
// connection string. One export, C linkage, the platform API convention on
// 32-bit Windows.
#include "DbcFile.h"

#include <cstdint>
#include <cstring>

#if defined(_WIN32)
#define VOZADU_API __declspec(dllexport)
#else
#define VOZADU_API __attribute__((visibility("default")))
#endif
#if defined(_WIN32) && !defined(_WIN64)
#define VOZADU_CALL __stdcall
#else
#define VOZADU_CALL
#endif

namespace {
constexpr std::size_t kOutputBytes = 1024;
}

// connectionFile, appDir and key are zero-terminated; output is the caller's
// 1024-byte buffer. The integer argument carries no meaning for this
// component. Non-zero when the connection string was written.
extern "C" VOZADU_API unsigned char VOZADU_CALL InitADOCon(const char *connectionFile,
                                                           const char *appDir, const char *key,
                                                           std::int32_t /*flag*/, char *output)
{
    if (!output)
        return 0;
    output[0] = '\0';
    if (!connectionFile || !appDir || !key)
        return 0;
    try {
        const auto result = vozadu::ConnectionStringFromDbcFile(connectionFile, appDir, key);
        if (!result || result->size() + 1 > kOutputBytes)
            return 0;
        std::memcpy(output, result->c_str(), result->size() + 1);
        return 1;
    } catch (...) {
        return 0;
    }
}
