// The three picture files: the 1-bit bitmap and the two metafiles that wrap
// it. Pure byte builders; the caller writes the bytes out.
#pragma once

#include <cstddef>
#include <cstdint>

#include "qrlib/src/encoder.h"

namespace deduvovu {

constexpr size_t kBitmapHeaderSize = 62;
constexpr size_t kMaxBitmapSize = kBitmapHeaderSize + 24 * kMaxSide;

// What a screen device context reports, for the metafile frame.
struct ScreenFigures {
  int32_t horzRes, vertRes;    // pixels
  int32_t horzSize, vertSize;  // millimetres
};

// Writes the symbol as a bottom-up 1-bit bitmap; returns its size.
size_t BuildBitmap(const Symbol& symbol, uint8_t* out);

// The bitmap file's picture inside an enhanced metafile (header, stretch
// record, end record). Returns the size, 0 when `bitmap` is no 1-bit
// bitmap of ours or `capacity` is too small.
size_t BuildEnhancedMetafile(const uint8_t* bitmap, size_t size, const ScreenFigures& screen,
                             uint8_t* out, size_t capacity);

// The same as an old-style Windows metafile.
size_t BuildWindowsMetafile(const uint8_t* bitmap, size_t size, uint8_t* out, size_t capacity);

constexpr size_t kMaxEmfSize = 124 + 128 + kMaxBitmapSize + 20;
constexpr size_t kMaxWmfSize = 18 + 28 + kMaxBitmapSize + 6;

}  // namespace deduvovu
