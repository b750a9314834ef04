/*
 * Builds the three picture files as byte images in buffers the caller owns. BuildBitmap turns a
 * Symbol into a bottom-up 1-bit bitmap with a white and black palette. The two metafile builders
 * read that bitmap back through ParseBitmap and wrap its info header, palette and rows in one
 * stretch-DIB record between a header and an end record. Every multi-byte field goes through
 * LittleEndian into a zeroed buffer, so any field left unset reads as zero. ParseBitmap accepts
 * only the exact layout BuildBitmap writes, so the bitmap is built first.
 */
#include "qrlib/src/formats.h"

#include <cstring>

namespace deduvovu {
namespace {

// Writes little-endian fields at byte offsets into p; U32 stores the low half first, so U32(2,
// 146) writes 92 00 00 00.
struct LittleEndian {
  uint8_t* p;
  void U16(size_t at, uint32_t v) {
    p[at] = static_cast<uint8_t>(v);
    p[at + 1] = static_cast<uint8_t>(v >> 8);
  }
  void U32(size_t at, uint32_t v) {
    U16(at, v & 0xFFFF);
    U16(at + 2, v >> 16);
  }
};

// The top byte is widened to unsigned before the shift, so a value of 0x80 or more does not shift
// into the sign bit of int.
uint32_t ReadU32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }
uint32_t ReadU16(const uint8_t* p) { return p[0] | p[1] << 8; }

// 48 bytes: the 40-byte info header and two 4-byte palette entries, which is why the rows start at
// 14 + 48 = 62.
constexpr uint32_t kBitmapInfoSize = 40 + 8;  // header and two palette entries
constexpr uint32_t kSrcCopy = 0x00CC0020;

// The parts of one of our bitmaps that the metafiles carry.
struct Dib {
  int32_t width, height;
  const uint8_t* info;  // BITMAPINFOHEADER and palette
  const uint8_t* bits;
  uint32_t bitsSize;
};

// Accepts only BuildBitmap's layout: 40-byte info header, 1 bit per pixel, no compression, rows at
// offset 62 and enough bytes for every row. A row rounds the width up to 32 bits, so width 21
// gives 4 bytes a row and 84 bytes for 21 rows.
bool ParseBitmap(const uint8_t* b, size_t size, Dib* dib) {
  if (size < kBitmapHeaderSize || b[0] != 'B' || b[1] != 'M') return false;
  if (ReadU32(b + 14) != 40 || ReadU16(b + 28) != 1 || ReadU32(b + 30) != 0) return false;
  const uint32_t offset = ReadU32(b + 10);
  dib->width = static_cast<int32_t>(ReadU32(b + 18));
  dib->height = static_cast<int32_t>(ReadU32(b + 22));
  // The 0x7FFF cap keeps width and height within the 16-bit fields of the old-style metafile
  // record.
  if (dib->width <= 0 || dib->height <= 0 || dib->width > 0x7FFF || dib->height > 0x7FFF) return false;
  dib->bitsSize = static_cast<uint32_t>((dib->width + 31) / 32 * 4) * static_cast<uint32_t>(dib->height);
  if (offset != kBitmapHeaderSize || size < offset + dib->bitsSize) return false;
  dib->info = b + 14;
  dib->bits = b + offset;
  return true;
}

// Mirrors the bit order, moving bit i to bit 7 - i: 0x01 becomes 0x80, and 0x0B becomes 0xD0.
constexpr uint8_t ReverseByte(uint8_t v) {
  uint8_t r = 0;
  for (int i = 0; i < 8; ++i) r |= static_cast<uint8_t>(((v >> i) & 1u) << (7 - i));
  return r;
}

struct ReverseTable {
  uint8_t v[256];
};
// Built at compile time, so BuildBitmap flips each byte with one lookup.
constexpr ReverseTable MakeReverseTable() {
  ReverseTable t{};
  for (int i = 0; i < 256; ++i) t.v[i] = ReverseByte(static_cast<uint8_t>(i));
  return t;
}
constexpr ReverseTable kReverse = MakeReverseTable();

}  // namespace

// out must hold fileSize bytes; kMaxBitmapSize covers side 177, whose rows take 24 bytes each.
size_t BuildBitmap(const Symbol& symbol, uint8_t* out) {
  const int side = symbol.side;
  // Rows are padded to a multiple of four bytes: side 21 gives 4 bytes a row, 84 bytes of image
  // and 146 bytes in all.
  const uint32_t rowBytes = static_cast<uint32_t>((side + 31) / 32 * 4);
  const uint32_t imageSize = rowBytes * static_cast<uint32_t>(side);
  const uint32_t fileSize = static_cast<uint32_t>(kBitmapHeaderSize) + imageSize;
  std::memset(out, 0, fileSize);
  LittleEndian le{out};
  out[0] = 'B';
  out[1] = 'M';
  le.U32(2, fileSize);
  le.U32(10, kBitmapHeaderSize);
  le.U32(14, 40);
  le.U32(18, static_cast<uint32_t>(side));
  le.U32(22, static_cast<uint32_t>(side));  // positive: rows bottom-up
  le.U16(26, 1);
  le.U16(28, 1);
  le.U32(34, imageSize);
  // Two colours are used; the palette starts at 54, right after the 40-byte info header.
  le.U32(46, 2);
  out[54] = out[55] = out[56] = 0xFF;  // entry 0 white, entry 1 black (zeros)

  uint8_t* bits = out + kBitmapHeaderSize;
  const int bytesUsed = (side + 7) / 8;
  // Bitmap row k takes symbol row side - 1 - k, because a positive height stores the bottom row
  // first.
  for (int k = 0; k < side; ++k) {
    const BitRow& row = symbol.rows[side - 1 - k];
    // Byte i of the line takes modules 8i to 8i + 7, found as byte i & 7 of word i >> 3; side 21
    // fills 3 of the 4 bytes.
    uint8_t* line = bits + static_cast<size_t>(k) * rowBytes;
    // Leftmost module in the most significant bit; padding stays zero.
    for (int i = 0; i < bytesUsed; ++i)
      line[i] = kReverse.v[(row.w[i >> 3] >> (8 * (i & 7))) & 0xFF];
  }
  return fileSize;
}

// The three record sizes are summed before anything is written, so a short buffer is caught first;
// side 21 gives 124 + (80 + 48 + 84) + 20 = 356 bytes.
size_t BuildEnhancedMetafile(const uint8_t* bitmap, size_t size, const ScreenFigures& screen,
                             uint8_t* out, size_t capacity) {
  Dib dib;
  if (!ParseBitmap(bitmap, size, &dib)) return 0;
  static const char kDescription[] = "EMF_1";  // then two terminating zeros
  constexpr uint32_t kDescriptionChars = 7;
  // 108 fixed bytes, then the 7 UTF-16 characters (14 bytes), padded to 16.
  constexpr uint32_t kHeaderSize = 108 + 16;  // fixed part, description padded to 4
  const uint32_t stretchSize = 80 + kBitmapInfoSize + dib.bitsSize;
  constexpr uint32_t kEofSize = 20;
  const uint32_t total = kHeaderSize + stretchSize + kEofSize;
  if (capacity < total) return 0;
  std::memset(out, 0, total);
  LittleEndian le{out};

  // Header record.
  le.U32(0, 1);
  le.U32(4, kHeaderSize);
  le.U32(16, static_cast<uint32_t>(dib.width - 1));  // bounds, inclusive, in pixels
  le.U32(20, static_cast<uint32_t>(dib.height - 1));
  // Pixels become 0.01 mm through the screen's millimetres per pixel: with 508 mm over 1920
  // pixels, width 21 gives 21 * 508 * 100 / 1920 = 555 after truncation.
  le.U32(32, static_cast<uint32_t>(dib.width * screen.horzSize * 100 / screen.horzRes));  // frame, 0.01 mm
  le.U32(36, static_cast<uint32_t>(dib.height * screen.vertSize * 100 / screen.vertRes));
  le.U32(40, 0x464D4520);  // " EMF"
  le.U32(44, 0x00010000);
  le.U32(48, total);
  // Three records: the header, the stretch-DIB record and the end record.
  le.U32(52, 3);
  le.U16(56, 1);  // handles: the reserved entry
  le.U32(60, kDescriptionChars);
  le.U32(64, 108);
  le.U32(72, static_cast<uint32_t>(screen.horzRes));
  le.U32(76, static_cast<uint32_t>(screen.vertRes));
  le.U32(80, static_cast<uint32_t>(screen.horzSize));
  le.U32(84, static_cast<uint32_t>(screen.vertSize));
  le.U32(100, static_cast<uint32_t>(screen.horzSize) * 1000);
  le.U32(104, static_cast<uint32_t>(screen.vertSize) * 1000);
  // Only five characters are written; the two zeros that end the description come from the memset.
  for (uint32_t i = 0; i < 5; ++i) le.U16(108 + 2 * i, static_cast<uint8_t>(kDescription[i]));

  // Stretch-DIB record drawing the bitmap at (0, 0) in its own size.
  uint8_t* rec = out + kHeaderSize;
  // Offsets in this record count from its own start: the info header sits at 80 and the rows
  // follow at 128.
  LittleEndian r{rec};
  r.U32(0, 81);
  r.U32(4, stretchSize);
  r.U32(16, static_cast<uint32_t>(dib.width - 1));
  r.U32(20, static_cast<uint32_t>(dib.height - 1));
  r.U32(40, static_cast<uint32_t>(dib.width));
  r.U32(44, static_cast<uint32_t>(dib.height));
  r.U32(48, 80);
  r.U32(52, kBitmapInfoSize);
  r.U32(56, 80 + kBitmapInfoSize);
  r.U32(60, dib.bitsSize);
  r.U32(64, 0);  // DIB_RGB_COLORS
  r.U32(68, kSrcCopy);
  r.U32(72, static_cast<uint32_t>(dib.width));
  r.U32(76, static_cast<uint32_t>(dib.height));
  // The info header and palette are copied as they stand in the bitmap, so the metafile keeps the
  // white and black entries.
  std::memcpy(rec + 80, dib.info, kBitmapInfoSize);
  std::memcpy(rec + 80 + kBitmapInfoSize, dib.bits, dib.bitsSize);

  // End record.
  LittleEndian e{out + kHeaderSize + stretchSize};
  // The end record carries no palette entries; offset 16 points just past its fixed fields, and
  // its last field repeats the record size.
  e.U32(0, 14);
  e.U32(4, kEofSize);
  e.U32(12, 16);
  e.U32(16, kEofSize);
  return total;
}

// Sizes in this format count 16-bit words. Every part has an even byte size, since rows are a
// multiple of four bytes, so halving is exact. Side 21 gives 18 + (28 + 48 + 84) + 6 = 184 bytes,
// or 92 words.
size_t BuildWindowsMetafile(const uint8_t* bitmap, size_t size, uint8_t* out, size_t capacity) {
  Dib dib;
  if (!ParseBitmap(bitmap, size, &dib)) return 0;
  constexpr uint32_t kHeaderSize = 18;
  const uint32_t stretchSize = 28 + kBitmapInfoSize + dib.bitsSize;
  constexpr uint32_t kEofSize = 6;
  const uint32_t total = kHeaderSize + stretchSize + kEofSize;
  if (capacity < total) return 0;
  std::memset(out, 0, total);
  LittleEndian le{out};
  le.U16(0, 1);  // type 1, the usual mark of a metafile file
  le.U16(2, 9);  // header size in words
  le.U16(4, 0x0300);
  le.U32(6, total / 2);
  // The header also records the size of the largest record, which is the stretch record.
  le.U32(12, stretchSize / 2);

  LittleEndian r{out + kHeaderSize};
  r.U32(0, stretchSize / 2);
  r.U16(4, 0x0F43);  // META_STRETCHDIB
  r.U32(6, kSrcCopy);
  r.U16(10, 0);  // DIB_RGB_COLORS
  // The source and destination origins stay zero from the memset, so the whole picture is copied
  // at its own size to (0, 0).
  r.U16(12, static_cast<uint32_t>(dib.height));  // source height, width, y, x
  r.U16(14, static_cast<uint32_t>(dib.width));
  r.U16(20, static_cast<uint32_t>(dib.height));  // destination height, width, y, x
  r.U16(22, static_cast<uint32_t>(dib.width));
  std::memcpy(out + kHeaderSize + 28, dib.info, kBitmapInfoSize);
  std::memcpy(out + kHeaderSize + 28 + kBitmapInfoSize, dib.bits, dib.bitsSize);

  LittleEndian e{out + kHeaderSize + stretchSize};
  // The end record is three words long, with function number 0.
  e.U32(0, 3);
  e.U16(4, 0);
  return total;
}

}  // namespace deduvovu
