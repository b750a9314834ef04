/*
 * Reads one value from an INI-style file by scanning it line by line. FindValue does the scan,
 * using Trim and SameName on section headers and key names, and stops at the first matching key.
 * ReadProfileString and ReadProfileInt then choose between the found value, the default and
 * failure.
 */
#include "qrlib/src/profile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace deduvovu {
namespace {

// Moves begin past leading spaces and tabs and end back over trailing blanks and line ends; begin
// never passes end.
void Trim(char*& begin, char*& end) {
  while (begin < end && (*begin == ' ' || *begin == '\t')) ++begin;
  while (end > begin && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r' || end[-1] == '\n')) --end;
}

bool SameName(const char* a, size_t aLength, const char* b) {
  // The length check comes first, so "Port" does not match "Ports".
  return std::strlen(b) == aLength && strncasecmp(a, b, aLength) == 0;
}

// Finds the key; copies its trimmed value (quotes removed) into value.
bool FindValue(const char* file, const char* section, const char* key, char* value, size_t valueSize,
               bool* tooLong) {
  *tooLong = false;
  std::FILE* f = std::fopen(file, "rb");
  if (!f) return false;
  // A line longer than 1023 bytes is read in pieces, and each piece is handled as a line of its
  // own.
  char line[1024];
  bool inSection = false;
  bool found = false;
  while (std::fgets(line, sizeof line, f)) {
    char* begin = line;
    char* end = line + std::strlen(line);
    Trim(begin, end);
    if (begin == end || *begin == ';') continue;
    if (*begin == '[') {
      char* close = static_cast<char*>(std::memchr(begin, ']', static_cast<size_t>(end - begin)));
      // A header without ']' is skipped and leaves inSection as it was.
      if (!close) continue;
      char* nameBegin = begin + 1;
      char* nameEnd = close;
      Trim(nameBegin, nameEnd);
      inSection = SameName(nameBegin, static_cast<size_t>(nameEnd - nameBegin), section);
      continue;
    }
    if (!inSection) continue;
    char* eq = static_cast<char*>(std::memchr(begin, '=', static_cast<size_t>(end - begin)));
    if (!eq) continue;
    char* nameEnd = eq;
    char* nameBegin = begin;
    Trim(nameBegin, nameEnd);
    if (!SameName(nameBegin, static_cast<size_t>(nameEnd - nameBegin), key)) continue;
    char* vBegin = eq + 1;
    char* vEnd = end;
    Trim(vBegin, vEnd);
    // Quotes are removed only when both ends carry the same one, so 'abc' gives abc.
    if (vEnd - vBegin >= 2 && (*vBegin == '"' || *vBegin == '\'') && vEnd[-1] == *vBegin) {
      ++vBegin;
      --vEnd;
    }
    const size_t n = static_cast<size_t>(vEnd - vBegin);
    // A 64-byte buffer holds at most 63 characters; an oversized match still ends the search.
    if (n + 1 > valueSize) {
      *tooLong = true;
    } else {
      std::memcpy(value, vBegin, n);
      value[n] = '\0';
    }
    found = true;
    break;
  }
  std::fclose(f);
  return found;
}

}  // namespace

bool ReadProfileString(const char* file, const char* section, const char* key, const char* fallback,
                       char* out, size_t outSize) {
  bool tooLong = false;
  const bool found = FindValue(file, section, key, out, outSize, &tooLong);
  if (found && !tooLong) return true;
  // A value that is found but too long does not fall back to the default.
  if (!found && std::strlen(fallback) < outSize) {
    std::strcpy(out, fallback);
    return true;
  }
  if (outSize) out[0] = '\0';
  return false;
}

long ReadProfileInt(const char* file, const char* section, const char* key, long fallback) {
  char value[64];
  bool tooLong = false;
  if (!FindValue(file, section, key, value, sizeof value, &tooLong)) return fallback;
  // A value that is too long gives 0, not the fallback.
  if (tooLong) return 0;
  return std::strtol(value, nullptr, 10);
}

}  // namespace deduvovu
