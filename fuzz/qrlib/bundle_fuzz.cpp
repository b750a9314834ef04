// Any received message splits into parts that lie inside it and add up; a
// message packed with a trailer splits back into the same lengths.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "qrlib/src/bundle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using deduvovu::kBundleTrailerSize;
  const deduvovu::MessageParts parts = deduvovu::SplitMessage(data, size);
  const size_t n = size > 0 && data[size - 1] == 0x0D ? size - 1 : size;
  if (parts.bundle) {
    if (parts.text + parts.image + parts.other + kBundleTrailerSize != n || data[n - 1] != 0xFF) std::abort();
  } else if (parts.text != n || parts.image != 0 || parts.other != 0) {
    std::abort();
  }

  // Pack the data as three files with lengths taken from its first bytes.
  if (size < 4) return 0;
  const size_t body = size - 4;
  const size_t first = (data[0] | data[1] << 8) % (body + 1);
  const size_t second = (data[2] | data[3] << 8) % (body - first + 1);
  const size_t third = body - first - second;
  if (body > 0xFFFF) return 0;
  std::vector<uint8_t> message(data + 4, data + size);
  message.resize(body + kBundleTrailerSize);
  deduvovu::WriteBundleTrailer(static_cast<uint32_t>(first), static_cast<uint32_t>(second),
                               static_cast<uint32_t>(third), message.data() + body);
  if (data[0] & 1) message.push_back(0x0D);  // as a scanner ends it
  const deduvovu::MessageParts back = deduvovu::SplitMessage(message.data(), message.size());
  if (!back.bundle || back.text != first || back.image != second || back.other != third) std::abort();
  return 0;
}
