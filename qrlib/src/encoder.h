// The QR symbol encoder: bytes in, a finished model 2 symbol out.
// Pure and allocation-free: every buffer lives in a caller-owned Workspace,
// so the exports keep one static instance and tests or benchmarks keep their
// own.
#pragma once

#include <cstddef>
#include <cstdint>

namespace deduvovu {

// Levels in the order of the version tables.
enum class Level : uint8_t { M = 0, L = 1, Q = 2, H = 3 };

// The "ECCLevel" setting: 7, 25 and 30 select L, Q and H; anything else M.
Level LevelFromSetting(long value);

enum class Mode : uint8_t { Numeric, Alphanumeric, Byte };

struct Segment {
  Mode mode;
  uint32_t start;
  uint32_t length;
};

constexpr int kMaxInput = 7089;
constexpr int kMaxSide = 177;
constexpr int kMaxDataCodewords = 2956;
constexpr int kMaxCodewords = 3706;
constexpr int kRowWords = 3;
constexpr int kMatrixStride = 184;  // a row of the byte matrix, read 8 modules at a time

// One row (or column) of modules; bit j is module j, set when dark.
struct BitRow {
  uint64_t w[kRowWords];
};

struct Symbol {
  int version = 0;
  int side = 0;
  int mask = -1;
  Level level = Level::M;
  BitRow rows[kMaxSide];

  bool Dark(int row, int col) const { return (rows[row].w[col >> 6] >> (col & 63)) & 1u; }
};

// Everything the encoder writes while it works. Large (about 170 KB): keep it
// static or on the heap, not on a small stack.
struct Workspace {
  Segment segments[kMaxInput];
  uint8_t data[kMaxDataCodewords];
  uint8_t codewords[kMaxCodewords];
  uint64_t rsProducts[256][4];                  // factor x generator coefficients
  uint8_t matrix[kMaxSide * kMatrixStride];     // bit 0 dark, bit 1 function module
  BitRow funcDarkRows[kMaxSide], dataAreaRows[kMaxSide], dataRows[kMaxSide];
  BitRow funcDarkCols[kMaxSide], dataAreaCols[kMaxSide], dataCols[kMaxSide];
  BitRow rows[kMaxSide], cols[kMaxSide], counted[kMaxSide];
};

// Splits data into mode segments; `out` must hold `length` entries.
// Returns the number of segments.
size_t SplitSegments(const uint8_t* data, size_t length, Segment* out);

// Smallest version that holds the segments at the level, 0 when none does.
int ChooseVersion(const Segment* segments, size_t count, Level level);

// Encodes data at the level. forcedMask 0-7 skips the mask choice (tests);
// -1 scores all eight. False when the data fits no version; `out` is then
// left as it was.
bool Encode(const uint8_t* data, size_t length, Level level, int forcedMask, Workspace& ws,
            Symbol& out);

// The mask-choice score of a finished symbol (runs, blocks, balance).
int PenaltyScore(const Symbol& symbol, Workspace& ws);

}  // namespace deduvovu
