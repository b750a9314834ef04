/*
 * Holds the configuration file path and the reader's window as process-wide state. CopyPath copies
 * text into the fixed buffers for SetConfigPath and InitRead.
 */
#include "qrlib/src/state.h"

#include <atomic>
#include <cstring>

namespace deduvovu::state {
namespace {
char g_configPath[kPathBuffer] = "EnCode.ini";
std::atomic<HWND> g_readerWindow{nullptr};  // InitRead and the encoding calls may run on two threads
}  // namespace

const char* ConfigPath() { return g_configPath; }

HWND ReaderWindow() { return g_readerWindow.load(); }

void SetReaderWindow(HWND window) { g_readerWindow.store(window); }

bool SetConfigPath(const char* path) { return CopyPath(g_configPath, path ? path : ""); }

bool CopyPath(char (&buffer)[kPathBuffer], const char* text) {
  const size_t n = std::strlen(text);
  // A 255-character text fits with its terminator, but a 256-character one does not.
  if (n >= kPathBuffer) return false;
  std::memcpy(buffer, text, n + 1);
  return true;
}

}  // namespace deduvovu::state
