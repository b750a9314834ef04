// A component that lacks DataTransmit and the Ex entry points: binding must
// leave those slots empty, and a call through them must fail, not jump.
#include <cstdint>
#include <cstring>

#define PARTIAL_EXPORT extern "C" __attribute__((visibility("default")))

PARTIAL_EXPORT int32_t DataExport(void *, const char *, const char *, const char *, const char *, char *data, char **)
{
    data[0] = 'E';
    return 0;
}

PARTIAL_EXPORT int32_t DataImport(void *, const char *, const char *, const char *, const char *, char *, char **)
{
    return 0;
}

PARTIAL_EXPORT uint8_t IsConnected(void *, const char *, const char *, char **buffer)
{
    std::strcpy(*buffer, "partial");
    return 1;
}
