// The calls the library needs from the operating system, one implementation
// per platform (platform_posix.cpp, platform_win32.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

#include "qrlib/Deduvovu.h"

#ifndef _WIN32
#include <mutex>
#include <thread>
#endif

namespace deduvovu::platform {

#ifdef _WIN32
// The COM device, and an event that ends a wait for it at once.
struct Port {
  HANDLE handle = INVALID_HANDLE_VALUE;
  HANDLE wake = nullptr;
};
using Thread = HANDLE;
// Needs no set-up, so it can live in static storage of a DLL.
class Mutex {
 public:
  void lock() { AcquireSRWLockExclusive(&lock_); }
  void unlock() { ReleaseSRWLockExclusive(&lock_); }

 private:
  SRWLOCK lock_ = SRWLOCK_INIT;
};
#else
// The device, and a pipe whose write end ends a pending read at once.
struct Port {
  int fd = -1;
  int wake[2] = {-1, -1};
};
using Thread = std::thread;
using Mutex = std::mutex;
#endif

// Writes "TempPdf.emf" and "TempPdf.wmf" with the picture of the bitmap file
// `bitmap`, the enhanced one framed for the device context of `window` (the
// screen when null). A file that cannot be written keeps its old content.
void WriteMetafiles(HWND window, const uint8_t* bitmap, size_t size);

// Queues a message for the window without waiting for it.
void PostMessageTo(HWND window, uint32_t message, uint64_t wParam, int64_t lParam);

// The warning shown when the scanner port cannot be opened (UTF-8 text).
void ShowWarning(const char* text);

// Opens the serial port: 8N1 at the baud rate, 200 ms read time-out.
// False when it cannot be opened or set up.
bool OpenSerialPort(const char* name, long baudRate, Port& port);

// One byte from the port. 1: a byte arrived; 0: none within 200 ms;
// -1: InterruptPort was called.
int ReadPortByte(Port& port, uint8_t* byte);

// Ends a pending ReadPortByte at once and drops whatever is queued in both
// directions.
void InterruptPort(Port& port);
void ClosePort(Port& port);

// Runs body(window) on a new thread; JoinThread waits for it to end.
bool StartThread(void (*body)(HWND), HWND window, Thread& thread);
void JoinThread(Thread& thread);

// Replaces the file with the bytes all at once: either the new content is
// in place or the old file is untouched.
bool ReplaceFile(const char* path, const uint8_t* bytes, size_t size);

}  // namespace deduvovu::platform
