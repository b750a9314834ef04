// A connection component that answers success and leaves the buffer empty.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) unsigned char
InitADOCon(const char *, const char *, const char *, std::int32_t, char *output)
{
    output[0] = '\0';
    return 1;
}
