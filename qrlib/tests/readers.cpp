/*
 * Checks symbols from outside the library. A symbol is drawn as grayscale pixels with a 4-module
 * quiet zone at 3 pixels per module, then decoded by ZXing in pure mode or saved as PGM for
 * zbarimg. The library's own segment split is replayed through the qrcodegen encoder, which gives
 * a reference version and lets every module be compared. File helpers, seeded random bytes and a
 * self-removing scratch directory support the tests.
 */
#include "qrlib/tests/readers.h"

#include <ZXing/ReadBarcode.h>
#include <qrcodegen.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

namespace deduvovu::testing {
namespace {

constexpr int kQuiet = 4;
constexpr int kScale = 3;

std::vector<uint8_t> Render(const Symbol& symbol, int* size) {
  // The image is (side + 2*4)*3 pixels square, so side 21 gives 87. It starts all white (255).
  const int n = (symbol.side + 2 * kQuiet) * kScale;
  std::vector<uint8_t> pixels(static_cast<size_t>(n) * n, 255);
  for (int r = 0; r < symbol.side; ++r)
    for (int c = 0; c < symbol.side; ++c) {
      if (!symbol.Dark(r, c)) continue;
      for (int y = 0; y < kScale; ++y)
        for (int x = 0; x < kScale; ++x)
          pixels[static_cast<size_t>((r + kQuiet) * kScale + y) * n + (c + kQuiet) * kScale + x] = 0;
    }
  *size = n;
  return pixels;
}

// Any level other than L, Q and H, including M, maps to MEDIUM.
qrcodegen::QrCode::Ecc ReferenceLevel(Level level) {
  switch (level) {
    case Level::L: return qrcodegen::QrCode::Ecc::LOW;
    case Level::Q: return qrcodegen::QrCode::Ecc::QUARTILE;
    case Level::H: return qrcodegen::QrCode::Ecc::HIGH;
    default: return qrcodegen::QrCode::Ecc::MEDIUM;
  }
}

}  // namespace

std::optional<std::string> ReadWithZxing(const Symbol& symbol) {
  int n = 0;
  const std::vector<uint8_t> pixels = Render(symbol, &n);
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setTryHarder(false);
  hints.setTryRotate(false);
  // Pure mode fits here because Render always draws an unrotated, axis-aligned symbol with a quiet
  // zone.
  hints.setIsPure(true);
  const ZXing::Result result =
      ZXing::ReadBarcode(ZXing::ImageView(pixels.data(), n, n, ZXing::ImageFormat::Lum), hints);
  if (!result.isValid()) return std::nullopt;
  // Returns the raw decoded bytes rather than text, so binary content round-trips unchanged.
  const ZXing::ByteArray& bytes = result.bytes();
  return std::string(bytes.begin(), bytes.end());
}

std::optional<std::string> ReadWithZbar(const Symbol& symbol, const std::string& dir) {
  int n = 0;
  const std::vector<uint8_t> pixels = Render(symbol, &n);
  // `dir` must end with '/', as TempDir::path() does.
  const std::string path = dir + "symbol.pgm";
  std::string pgm = "P5\n" + std::to_string(n) + " " + std::to_string(n) + "\n255\n";
  pgm.append(reinterpret_cast<const char*>(pixels.data()), pixels.size());
  WriteFile(path, pgm);
  // Only the QR decoder is enabled. --raw and -Sbinary make zbarimg print the payload bytes alone.
  const std::string command = "zbarimg --quiet --raw -Sdisable -Sqrcode.enable -Sbinary '" + path + "' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return std::nullopt;
  std::string out;
  char buf[4096];
  size_t got;
  while ((got = fread(buf, 1, sizeof buf, pipe.get())) > 0) out.append(buf, got);
  // The pointer is released before pclose so the deleter does not close the stream a second time.
  // Any nonzero status, including "no symbol", gives nullopt.
  const int status = pclose(pipe.release());
  if (status != 0) return std::nullopt;
  return out;
}

namespace {

// Our segments of the data, as the independent encoder's segments.
std::vector<qrcodegen::QrSegment> ReferenceSegments(const std::string& data) {
  static Workspace ws;
  const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
  // The library's own split decides each segment's start, length and mode. The reference encoder
  // then sees the same segmentation, so versions and modules are comparable.
  const size_t count = SplitSegments(bytes, data.size(), ws.segments);
  std::vector<qrcodegen::QrSegment> segs;
  for (size_t k = 0; k < count; ++k) {
    const Segment& s = ws.segments[k];
    const std::string part = data.substr(s.start, s.length);
    switch (s.mode) {
      case Mode::Numeric: segs.push_back(qrcodegen::QrSegment::makeNumeric(part.c_str())); break;
      case Mode::Alphanumeric: segs.push_back(qrcodegen::QrSegment::makeAlphanumeric(part.c_str())); break;
      case Mode::Byte: segs.push_back(qrcodegen::QrSegment::makeBytes(std::vector<uint8_t>(part.begin(), part.end()))); break;
    }
  }
  return segs;
}

}  // namespace

int ReferenceVersion(const std::string& data, Level level) {
  try {
    // The mask argument 0 does not affect the version. If the segments fit no version,
    // data_too_long is thrown and turned into 0.
    return qrcodegen::QrCode::encodeSegments(ReferenceSegments(data), ReferenceLevel(level), 1, 40, 0, false)
        .getVersion();
  } catch (const qrcodegen::data_too_long&) {
    return 0;
  }
}

bool MatchesReferenceEncoder(const std::string& data, const Symbol& symbol, std::string* why) {
  const qrcodegen::QrCode ref = qrcodegen::QrCode::encodeSegments(
      ReferenceSegments(data), ReferenceLevel(symbol.level), 1, 40, symbol.mask, false);
  if (ref.getVersion() != symbol.version) {
    *why = "reference version " + std::to_string(ref.getVersion());
    return false;
  }
  for (int r = 0; r < symbol.side; ++r)
    for (int c = 0; c < symbol.side; ++c)
      if (ref.getModule(c, r) != symbol.Dark(r, c)) {
        *why = "module row " + std::to_string(r) + " column " + std::to_string(c);
        return false;
      }
  return true;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "qrlib-XXXXXX").string();
  // mkdtemp replaces the X characters in place. The process aborts if no directory could be made.
  if (!mkdtemp(pattern.data())) std::abort();
  // The trailing '/' lets File() and callers join names directly.
  path_ = pattern + "/";
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing.
  std::filesystem::remove_all(path_, ec);
}

std::string RandomBytes(size_t n, unsigned seed) {
  // The fixed seed makes the same (n, seed) pair give the same bytes on every run.
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& ch : s) ch = static_cast<char>(rng() % 256);
  return s;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  // A missing or empty file yields an empty string. Tests rely on this when they poll for a file.
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  // The file is truncated first, so shorter content fully replaces longer.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace deduvovu::testing
