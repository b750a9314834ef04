// Reading the configuration file the way the system's profile functions
// do: [section] headers and key=value lines, names compared without regard
// to case, values trimmed, ';' lines ignored. A missing file, section or
// key gives the default. Read afresh on every call: nothing is cached.
#pragma once

#include <cstddef>

namespace deduvovu {

// Copies the value (or the default) into out. False, with out empty, when it
// does not fit outSize bytes including the terminator.
bool ReadProfileString(const char* file, const char* section, const char* key, const char* fallback,
                       char* out, size_t outSize);

// The value read as a decimal integer (0 when it is not one), or the default.
long ReadProfileInt(const char* file, const char* section, const char* key, long fallback);

}  // namespace deduvovu
