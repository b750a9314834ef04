// The encoding exports and the automation byte strings.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "qrlib/Deduvovu.h"
#include "qrlib/src/bundle.h"
#include "qrlib/src/encoder.h"
#include "qrlib/src/formats.h"
#include "qrlib/src/platform.h"
#include "qrlib/src/profile.h"
#include "qrlib/src/state.h"

namespace deduvovu {
namespace {

constexpr char kBitmapName[] = "TempQr.bmp";
// Byte lengths of the returned strings: both carry the bitmap name, followed by zero bytes up to
// this length.
constexpr unsigned kDeduvovuResultSize = 20;
constexpr unsigned kMakeQrCodeResultSize = 128;

// Working state of the encoding calls: they must not run concurrently.
struct EncoderState {
  uint8_t input[kMaxInput];
  Workspace workspace;
  Symbol symbol;
  uint8_t bitmap[kMaxBitmapSize];
};
EncoderState g_encoder;

// Failure gives an empty byte string. Success gives the ten characters of the bitmap name padded
// with zeros to `size` bytes, so `size` must not exceed 128; Deduvovu's result is the name and ten
// zeros.
BSTR Result(bool ok, unsigned size) {
  if (!ok) return SysAllocStringByteLen(nullptr, 0);
  char bytes[kMakeQrCodeResultSize] = {};
  std::memcpy(bytes, kBitmapName, sizeof kBitmapName - 1);
  return SysAllocStringByteLen(bytes, size);
}

// Encodes g_encoder.input and writes the three pictures.
bool EncodeAndWrite(size_t length) {
  EncoderState& s = g_encoder;
  // The fallback 15 is none of 7, 25 or 30, so a missing setting encodes at level M.
  const Level level = LevelFromSetting(
      ReadProfileInt(state::ConfigPath(), "QR", "ECCLevel", 15));
  if (!Encode(s.input, length, level, -1, s.workspace, s.symbol)) return false;
  // The bitmap decides success: if it cannot be replaced, the call stops before the metafiles are
  // written.
  const size_t bmpSize = BuildBitmap(s.symbol, s.bitmap);
  if (!platform::ReplaceFile(kBitmapName, s.bitmap, bmpSize)) return false;
  // The metafiles follow the bitmap; one that cannot be written keeps its
  // earlier content.
  platform::WriteMetafiles(state::ReaderWindow(), s.bitmap, bmpSize);
  return true;
}

}  // namespace
}  // namespace deduvovu

using namespace deduvovu;

extern "C" {

// Windows has these in the automation run-time (oleaut32).
#ifndef _WIN32
DEDUVOVU_API BSTR SysAllocStringByteLen(const char* bytes, unsigned int length) {
  // A byte string is laid out as a 4-byte length, the bytes, then two zero bytes. The returned
  // pointer points past the length, so length 20 allocates 26 bytes.
  constexpr size_t kPrefix = 4;
  constexpr size_t kTerminator = 2;
  // Keeps prefix, bytes and terminator together from wrapping a 32-bit size.
  if (length > 0xFFFFFFFFu - kPrefix - kTerminator) return nullptr;
  auto* block = static_cast<uint8_t*>(std::malloc(kPrefix + length + kTerminator));
  if (!block) return nullptr;
  const uint32_t n = length;
  std::memcpy(block, &n, kPrefix);
  if (bytes) std::memcpy(block + kPrefix, bytes, length);
  else std::memset(block + kPrefix, 0, length);
  block[kPrefix + length] = block[kPrefix + length + 1] = 0;
  return reinterpret_cast<BSTR>(block + kPrefix);
}

DEDUVOVU_API unsigned int SysStringByteLen(BSTR text) {
  if (!text) return 0;
  uint32_t n;
  // The length lives in the four bytes just before the pointer.
  std::memcpy(&n, reinterpret_cast<const uint8_t*>(text) - 4, sizeof n);
  return n;
}

DEDUVOVU_API void SysFreeString(BSTR text) {
  if (text) std::free(reinterpret_cast<uint8_t*>(text) - 4);
}
#endif

DEDUVOVU_API BSTR DEDUVOVU_CALL Deduvovu(const char* path) {
  // Clearing first means no byte of an earlier, longer input remains past the new data.
  std::memset(g_encoder.input, 0, sizeof g_encoder.input);
  if (!path || !path[0]) return Result(false, 0);
  const long got = ReadFileStart(path, g_encoder.input, kMaxInput);
  // A read of no bytes, or a negative result, returns an empty string and leaves the picture files
  // as they were.
  const bool ok = got > 0 && EncodeAndWrite(static_cast<size_t>(got));
  return Result(ok, kDeduvovuResultSize);
}

DEDUVOVU_API BSTR DEDUVOVU_CALL MakeQrCode(const char* textPath, const char* imagePath,
                                           const char* otherPath) {
  std::memset(g_encoder.input, 0, sizeof g_encoder.input);
  const size_t length = PackBundle(textPath, imagePath, otherPath, g_encoder.input);
  const bool ok = length > 0 && EncodeAndWrite(length);
  return Result(ok, kMakeQrCodeResultSize);
}

DEDUVOVU_API int DEDUVOVU_CALL SetQrConFile(const char* path) {
  // Returns 0 when the path was taken and 1 otherwise.
  return state::SetConfigPath(path) ? 0 : 1;
}

}  // extern "C"
