// The bundle that carries up to three files in one symbol: their bytes one
// after the other, then an 8-byte trailer (third, second, first length as
// 16-bit little-endian, 'N', 0xFF). MakeQrCode packs it; the scanner reader
// unpacks what the scanner sends.
#pragma once

#include <cstddef>
#include <cstdint>

namespace deduvovu {

constexpr size_t kBundleTrailerSize = 8;
constexpr size_t kMaxBundleFiles = 7081;  // total file bytes in a bundle, below the 7089 input

// Writes the trailer for the three lengths at out (8 bytes).
void WriteBundleTrailer(uint32_t first, uint32_t second, uint32_t third, uint8_t* out);

// Packs the files (NULL or "" for none) into out (kMaxBundleFiles +
// kBundleTrailerSize bytes): the first file up to kMaxBundleFiles bytes, the
// others only whole and while the total stays below kMaxBundleFiles.
// Returns the bundle length with its trailer; 0 when no file gave a byte.
size_t PackBundle(const char* textPath, const char* imagePath, const char* otherPath, uint8_t* out);

// Reads at most `limit` bytes of the file into `out`; -1 when it cannot be
// opened.
long ReadFileStart(const char* path, uint8_t* out, size_t limit);

// Where the parts of a received message go. A message that is no bundle is
// all text.
struct MessageParts {
  bool bundle;
  size_t text, image, other;  // lengths; text starts at 0, the others follow
};

// A trailing carriage return (added by scanners) is not part of the message.
MessageParts SplitMessage(const uint8_t* message, size_t length);

}  // namespace deduvovu
