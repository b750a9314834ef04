#include "qrlib/src/bundle.h"

#include <cstdio>

namespace deduvovu {
namespace {

// A name whose first byte is 0 means "no file". (A first byte with the high
// bit set is a real name: file names in GBK or UTF-8 begin that way.)
bool Present(const char* path) { return path && path[0] != '\0'; }

long FileSize(const char* path) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return -1;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  std::fclose(f);
  return size;
}

}  // namespace

long ReadFileStart(const char* path, uint8_t* out, size_t limit) {
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return -1;
  const size_t got = std::fread(out, 1, limit, f);
  std::fclose(f);
  return static_cast<long>(got);
}

void WriteBundleTrailer(uint32_t first, uint32_t second, uint32_t third, uint8_t* out) {
  const uint32_t lengths[3] = {third, second, first};
  for (int i = 0; i < 3; ++i) {
    out[2 * i] = static_cast<uint8_t>(lengths[i]);
    out[2 * i + 1] = static_cast<uint8_t>(lengths[i] >> 8);
  }
  out[6] = 'N';
  out[7] = 0xFF;
}

size_t PackBundle(const char* textPath, const char* imagePath, const char* otherPath, uint8_t* out) {
  size_t total = 0;
  uint32_t lengths[3] = {0, 0, 0};
  if (Present(textPath)) {
    const long got = ReadFileStart(textPath, out, kMaxBundleFiles);
    if (got > 0) lengths[0] = static_cast<uint32_t>(got);
    total = lengths[0];
  }
  const char* laterPaths[2] = {imagePath, otherPath};
  for (int k = 0; k < 2; ++k) {
    if (!Present(laterPaths[k])) continue;
    const long size = FileSize(laterPaths[k]);
    if (size <= 0 || total + static_cast<size_t>(size) >= kMaxBundleFiles) continue;
    const long got = ReadFileStart(laterPaths[k], out + total, static_cast<size_t>(size));
    if (got != size) continue;  // changed under us: leave it out rather than carry half
    lengths[k + 1] = static_cast<uint32_t>(got);
    total += lengths[k + 1];
  }
  if (total == 0) return 0;
  WriteBundleTrailer(lengths[0], lengths[1], lengths[2], out + total);
  return total + kBundleTrailerSize;
}

MessageParts SplitMessage(const uint8_t* m, size_t n) {
  if (n > 0 && m[n - 1] == 0x0D) --n;
  MessageParts parts{false, n, 0, 0};
  if (n < kBundleTrailerSize || m[n - 1] != 0xFF) return parts;
  const uint8_t* t = m + n - kBundleTrailerSize;
  const size_t third = t[0] | t[1] << 8;
  const size_t second = t[2] | t[3] << 8;
  const size_t first = t[4] | t[5] << 8;
  // The 'N' is not checked: the 0xFF and the lengths decide.
  if (first + second + third + kBundleTrailerSize != n) return parts;
  return MessageParts{true, first, second, third};
}

}  // namespace deduvovu
