// The library's remembered settings, kept in fixed 256-byte buffers.
#pragma once

#include <cstddef>

#include "qrlib/Deduvovu.h"

namespace deduvovu::state {

constexpr size_t kPathBuffer = 256;

// "EnCode.ini" until SetConfigPath names another file.
const char* ConfigPath();

// False, keeping the old path, when the path does not fit the buffer.
bool SetConfigPath(const char* path);

// Copies text into a 256-byte buffer; false (buffer unchanged) when it does
// not fit with its terminator.
bool CopyPath(char (&buffer)[kPathBuffer], const char* text);

// The window handed to InitRead while a reader runs, null otherwise; the
// metafiles are framed for its device context.
HWND ReaderWindow();
void SetReaderWindow(HWND window);

}  // namespace deduvovu::state
