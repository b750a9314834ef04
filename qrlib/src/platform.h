// The calls the library needs from the operating system, one implementation
// per platform (platform_posix.cpp here).
#pragma once

#include <cstddef>
#include <cstdint>

#include "qrlib/Deduvovu.h"
#include "qrlib/src/formats.h"

namespace deduvovu::platform {

// Figures of the screen device context for the metafile frame.
ScreenFigures Screen();

// Queues a message for the window without waiting for it.
void PostMessageTo(HWND window, uint32_t message, uint64_t wParam, int64_t lParam);

// The warning shown when the scanner port cannot be opened.
void ShowWarning(const char* text);

// An open serial port: raw 8N1 at the baud rate, 200 ms read time-out.
// Returns the handle, or -1 when the port cannot be opened or set up.
int OpenSerialPort(const char* name, long baudRate);

// One byte from the port. 1: a byte arrived; 0: none within 200 ms;
// -1: the wake-up handle was signalled.
int ReadPortByte(int port, int wake, uint8_t* byte);

// Drops whatever is queued in both directions.
void PurgePort(int port);
void ClosePort(int port);

// Replaces the file with the bytes all at once: either the new content is
// in place or the old file is untouched.
bool ReplaceFile(const char* path, const uint8_t* bytes, size_t size);

}  // namespace deduvovu::platform
