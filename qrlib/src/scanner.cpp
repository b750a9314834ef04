// The serial scanner reader: InitRead, CloseRead and the reader thread.
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "qrlib/Deduvovu.h"
#include "qrlib/src/bundle.h"
#include "qrlib/src/platform.h"
#include "qrlib/src/profile.h"
#include "qrlib/src/state.h"

namespace deduvovu {
namespace {

constexpr size_t kReceiveBuffer = 6144;

struct Reader {
  platform::Mutex control;  // serialises InitRead and CloseRead
  bool running = false;
  platform::Port port;
  std::atomic<bool> stop{false};
  platform::Thread thread;
  char directory[state::kPathBuffer] = "C:\\";
  uint8_t buffer[kReceiveBuffer];
};
Reader g_reader;

void WritePart(const char* name, const uint8_t* bytes, size_t size) {
  char path[state::kPathBuffer + 16];
  std::snprintf(path, sizeof path, "%s%s", g_reader.directory, name);
  platform::ReplaceFile(path, bytes, size);  // a file that cannot be written is skipped
}

// Every file is rewritten, the unused ones empty, so that none is left over
// from an earlier message.
void Unpack(const uint8_t* message, size_t length) {
  const MessageParts parts = SplitMessage(message, length);
  WritePart("temp.txt", message, parts.text);
  WritePart("temp.img", message + parts.text, parts.image);
  WritePart("temp.oth", message + parts.text + parts.image, parts.other);
}

void ReadLoop(HWND window) {
  size_t length = 0;
  while (!g_reader.stop.load()) {
    uint8_t byte;
    const int got = platform::ReadPortByte(g_reader.port, &byte);
    if (got < 0) break;
    if (got > 0) {
      // A message longer than the buffer keeps its first bytes; the rest is
      // dropped until the line falls silent.
      if (length < kReceiveBuffer) g_reader.buffer[length++] = byte;
      continue;
    }
    if (length == 0) continue;
    Unpack(g_reader.buffer, length);
    platform::PostMessageTo(window, DEDUVOVU_WM_KEYDOWN, DEDUVOVU_NOTIFY_WPARAM, 0);
    length = 0;
  }
}

}  // namespace
}  // namespace deduvovu

using namespace deduvovu;

extern "C" {

DEDUVOVU_API int DEDUVOVU_CALL InitRead(HWND window, const char* directory) {
  Reader& r = g_reader;
  std::lock_guard<platform::Mutex> lock(r.control);
  if (r.running) return 1;
  if (!state::CopyPath(r.directory, directory ? directory : "")) return 1;

  char port[state::kPathBuffer];
  const char* config = state::ConfigPath();
  const bool named = ReadProfileString(config, "SCAN", "Port", "COM1", port, sizeof port);
  const long baud = ReadProfileInt(config, "SCAN", "Baudrate", 9600);
  if (!named || !platform::OpenSerialPort(port, baud, r.port)) {
    char text[state::kPathBuffer + 32];
    std::snprintf(text, sizeof text, "无法打开 %s ", port);
    platform::ShowWarning(text);
    return 1;
  }
  r.stop.store(false);
  if (!platform::StartThread(ReadLoop, window, r.thread)) {
    platform::ClosePort(r.port);
    return 1;
  }
  state::SetReaderWindow(window);
  r.running = true;
  return 0;
}

DEDUVOVU_API int DEDUVOVU_CALL CloseRead(void) {
  Reader& r = g_reader;
  std::lock_guard<platform::Mutex> lock(r.control);
  if (!r.running) return 1;
  r.stop.store(true);
  // The interruption ends a pending read at once, so the thread is gone
  // within one loop turn; the port is closed only after it can no longer
  // be read.
  platform::InterruptPort(r.port);
  platform::JoinThread(r.thread);
  platform::ClosePort(r.port);
  state::SetReaderWindow(nullptr);
  r.running = false;
  return 0;
}

}  // extern "C"
