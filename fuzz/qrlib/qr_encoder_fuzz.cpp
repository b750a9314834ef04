// Random bytes at a random level: the symbol reads back to exactly those
// bytes, or the encoder reports the clean failure of data that fits no
// version (and leaves its output alone).
#include <ZXing/ReadBarcode.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "qrlib/src/encoder.h"

namespace {

deduvovu::Workspace g_ws;
deduvovu::Symbol g_symbol;

bool ReadsBack(const deduvovu::Symbol& s, const uint8_t* data, size_t size) {
  constexpr int kQuiet = 4;
  const int n = s.side + 2 * kQuiet;
  std::vector<uint8_t> pixels(static_cast<size_t>(n) * n, 255);
  for (int r = 0; r < s.side; ++r)
    for (int c = 0; c < s.side; ++c)
      if (s.Dark(r, c)) pixels[static_cast<size_t>(r + kQuiet) * n + c + kQuiet] = 0;
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setIsPure(true);
  hints.setTryRotate(false);
  const ZXing::Result result = ZXing::ReadBarcode(ZXing::ImageView(pixels.data(), n, n, ZXing::ImageFormat::Lum), hints);
  if (!result.isValid()) return false;
  const ZXing::ByteArray& bytes = result.bytes();
  return bytes.size() == size && (size == 0 || std::memcmp(bytes.data(), data, size) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  if (size < 2) return 0;
  const auto level = static_cast<deduvovu::Level>(input[0] & 3);
  const int mask = (input[1] & 15) < 8 ? input[1] & 7 : -1;  // forced or chosen
  const uint8_t* data = input + 2;
  const size_t length = size - 2;
  if (length == 0 || length > deduvovu::kMaxInput) return 0;

  const size_t count = deduvovu::SplitSegments(data, length, g_ws.segments);
  const int version = deduvovu::ChooseVersion(g_ws.segments, count, level);
  g_symbol.version = -7;
  const bool ok = deduvovu::Encode(data, length, level, mask, g_ws, g_symbol);
  if (!ok) {
    if (version != 0 || g_symbol.version != -7) std::abort();  // a failure that was no capacity failure
    return 0;
  }
  if (g_symbol.version != version || (mask >= 0 && g_symbol.mask != mask)) std::abort();
  if (!ReadsBack(g_symbol, data, length)) std::abort();
  return 0;
}
