#include "qrlib/src/state.h"

#include <cstring>

namespace deduvovu::state {
namespace {
char g_configPath[kPathBuffer] = "EnCode.ini";
}

const char* ConfigPath() { return g_configPath; }

bool SetConfigPath(const char* path) { return CopyPath(g_configPath, path ? path : ""); }

bool CopyPath(char (&buffer)[kPathBuffer], const char* text) {
  const size_t n = std::strlen(text);
  if (n >= kPathBuffer) return false;
  std::memcpy(buffer, text, n + 1);
  return true;
}

}  // namespace deduvovu::state
