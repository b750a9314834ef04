#include "qrlib/src/encoder.h"

#include <cstring>

#include "qrlib/src/tables.h"

namespace deduvovu {
namespace {

// ---- Stages (all pure apart from their Workspace arguments, no heap, loops
// ---- bounded by the symbol size).

// Bit length of one segment with the count-indicator lengths of the given
// version range (0: 1-9, 1: 10-26, 2: 27-40).
long SegmentBits(const Segment& segment, int range);
// Writes mode indicators, counts, data, terminator and pad codewords.
void WriteDataCodewords(const uint8_t* data, const Segment* segments, size_t count, int version,
                        int capacity, uint8_t* out);
// Splits data into blocks, appends Reed-Solomon codewords, interleaves.
void AddErrorCorrection(const uint8_t* data, int version, Level level, Workspace& ws);
// Draws the function patterns and places the codewords into the byte matrix,
// then packs it into bit rows and columns.
void BuildMatrix(const uint8_t* codewords, int version, Workspace& ws);
// Composes the symbol for one mask (format information included) into
// ws.rows and ws.cols.
void ApplyMask(int mask, Level level, int side, Workspace& ws);
// Score of the symbol in rows/cols; `counted` is scratch.
int Score(const BitRow* rows, const BitRow* cols, int side, BitRow* counted);

// ---- Character classes.

constexpr char kAlphanumeric[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";

struct CharValues {
  int8_t v[256];
};

constexpr CharValues MakeAlphanumericValues() {
  CharValues t{};
  for (int i = 0; i < 256; ++i) t.v[i] = -1;
  for (int i = 0; i < 45; ++i) t.v[static_cast<uint8_t>(kAlphanumeric[i])] = static_cast<int8_t>(i);
  return t;
}
constexpr CharValues kAlnumValue = MakeAlphanumericValues();

inline bool IsDigit(uint8_t b) { return b >= '0' && b <= '9'; }
inline bool IsAlnum(uint8_t b) { return kAlnumValue.v[b] >= 0; }

size_t DigitRun(const uint8_t* d, size_t from, size_t length) {
  size_t i = from;
  while (i < length && IsDigit(d[i])) ++i;
  return i - from;
}

// Length of the segment that starts at s, and its mode.
size_t NextSegment(const uint8_t* d, size_t s, size_t length, Mode* mode) {
  constexpr size_t kLongDigits = 9;  // a digit run this long is worth its own segment
  constexpr size_t kLongAlnum = 7;   // likewise an alphanumeric run
  Mode m = IsDigit(d[s]) ? Mode::Numeric : IsAlnum(d[s]) ? Mode::Alphanumeric : Mode::Byte;
  size_t n = 0;
  size_t i = s;
  while (i < length) {
    const uint8_t b = d[i];
    if (m == Mode::Numeric) {
      if (IsDigit(b)) {
        ++n;
        ++i;
        continue;
      }
      if (n >= kLongDigits) break;
      m = Mode::Alphanumeric;
    }
    if (m == Mode::Alphanumeric) {
      if (IsAlnum(b)) {
        if (!IsDigit(b)) {
          ++n;
          ++i;
          continue;
        }
        const size_t run = DigitRun(d, i, length);
        if (run >= kLongDigits) break;
        n += run;
        i += run;
        continue;
      }
      if (n >= kLongAlnum) break;
      m = Mode::Byte;
    }
    if (!IsAlnum(b)) {
      ++n;
      ++i;
      continue;
    }
    // A run of alphanumeric bytes inside byte data: measured, and either left
    // for a segment of its own or swallowed.
    size_t r = 0;
    size_t j = i;
    while (j < length && IsAlnum(d[j])) {
      if (IsDigit(d[j])) {
        const size_t run = DigitRun(d, j, length);
        j += run;
        if (run >= kLongDigits) break;
        r += run;
      } else {
        ++r;
        ++j;
      }
    }
    if (r >= kLongAlnum) break;
    n += r;
    i = j;
  }
  *mode = m;
  return n;
}

constexpr int kCountBits[3][3] = {
    // numeric, alphanumeric, byte
    {10, 9, 8},    // versions 1-9
    {12, 11, 16},  // versions 10-26
    {14, 13, 16},  // versions 27-40
};

int VersionRange(int version) { return version <= 9 ? 0 : version <= 26 ? 1 : 2; }

long SegmentBits(const Segment& segment, int range) {
  const long n = segment.length;
  const int mode = static_cast<int>(segment.mode);
  long bits = 4 + kCountBits[range][mode];
  switch (segment.mode) {
    case Mode::Numeric:
      bits += 10 * (n / 3) + (n % 3 == 1 ? 4 : n % 3 == 2 ? 7 : 0);
      break;
    case Mode::Alphanumeric:
      bits += 11 * (n / 2) + 6 * (n % 2);
      break;
    case Mode::Byte:
      bits += 8 * n;
      break;
  }
  return bits;
}

int SmallestVersion(long bits, Level level) {
  const long bytes = (bits + 7) / 8;
  const int l = static_cast<int>(level);
  for (int v = 1; v <= tables::kVersions; ++v)
    if (tables::DataCodewords(l, v) >= bytes) return v;
  return 0;
}

// ---- Bit writer, most significant bit first.

struct BitWriter {
  uint8_t* out;
  long bytes = 0;
  uint64_t acc = 0;
  int pending = 0;  // bits in acc not yet written, fewer than 8

  void Put(uint32_t value, int count) {
    acc = (acc << count) | value;
    pending += count;
    while (pending >= 8) {
      pending -= 8;
      out[bytes++] = static_cast<uint8_t>(acc >> pending);
    }
  }
  long Bits() const { return bytes * 8 + pending; }
  void Flush() {
    if (pending) out[bytes++] = static_cast<uint8_t>(acc << (8 - pending));
    pending = 0;
  }
};

void WriteDataCodewords(const uint8_t* data, const Segment* segments, size_t count, int version,
                        int capacity, uint8_t* out) {
  BitWriter w{out};
  const int range = VersionRange(version);
  for (size_t k = 0; k < count; ++k) {
    const Segment& seg = segments[k];
    const uint8_t* p = data + seg.start;
    const uint32_t n = seg.length;
    switch (seg.mode) {
      case Mode::Numeric: {
        w.Put(0x1, 4);
        w.Put(n, kCountBits[range][0]);
        uint32_t i = 0;
        for (; i + 3 <= n; i += 3) w.Put((p[i] - '0') * 100u + (p[i + 1] - '0') * 10u + (p[i + 2] - '0'), 10);
        if (n - i == 2) w.Put((p[i] - '0') * 10u + (p[i + 1] - '0'), 7);
        if (n - i == 1) w.Put(p[i] - '0', 4);
        break;
      }
      case Mode::Alphanumeric: {
        w.Put(0x2, 4);
        w.Put(n, kCountBits[range][1]);
        uint32_t i = 0;
        for (; i + 2 <= n; i += 2) w.Put(kAlnumValue.v[p[i]] * 45u + kAlnumValue.v[p[i + 1]], 11);
        if (i < n) w.Put(kAlnumValue.v[p[i]], 6);
        break;
      }
      case Mode::Byte:
        w.Put(0x4, 4);
        w.Put(n, kCountBits[range][2]);
        for (uint32_t i = 0; i < n; ++i) w.Put(p[i], 8);
        break;
    }
  }
  // Terminator: complete the byte with zeros; one more zero byte when that
  // gave fewer than four zero bits. Then alternate pad codewords.
  const long padBits = (8 - (w.Bits() & 7)) & 7;
  w.Flush();
  long used = w.bytes;
  if (padBits < 4 && used < capacity) out[used++] = 0;
  for (int k = 0; used < capacity; ++used, k ^= 1) out[used] = k ? 0x11 : 0xEC;
}

// ---- GF(256) with x^8 + x^4 + x^3 + x^2 + 1.

struct Field {
  uint8_t exp[512];
  uint8_t log[256];
};

constexpr Field MakeField() {
  Field f{};
  int x = 1;
  for (int i = 0; i < 255; ++i) {
    f.exp[i] = static_cast<uint8_t>(x);
    f.log[x] = static_cast<uint8_t>(i);
    x <<= 1;
    if (x & 0x100) x ^= 0x11D;
  }
  for (int i = 255; i < 512; ++i) f.exp[i] = f.exp[i - 255];
  return f;
}
constexpr Field kField = MakeField();

// Generator polynomial of the given degree with roots alpha^0..alpha^(n-1),
// as logarithms of the coefficients below the leading 1 (highest first).
void Generator(int degree, uint8_t* logCoeff) {
  uint8_t g[32] = {1};  // g[0] is the leading coefficient
  for (int i = 0; i < degree; ++i) {
    // Multiply by (x - alpha^i).
    for (int j = i + 1; j >= 1; --j) {
      const uint8_t c = g[j - 1];
      g[j] ^= c ? kField.exp[kField.log[c] + i] : 0;
    }
  }
  for (int j = 0; j < degree; ++j) logCoeff[j] = kField.log[g[j + 1]];  // no coefficient is 0
}

// Row f holds f times each generator coefficient (highest first, byte j of
// the 32 in bits 8j..8j+7), zeros past the degree, so that a division step
// is a shift and four XORs.
void FillProducts(int degree, uint64_t (*products)[4]) {
  uint8_t genLog[32];
  Generator(degree, genLog);
  std::memset(products[0], 0, sizeof products[0]);
  for (int bit = 1; bit < 256; bit <<= 1) {
    uint8_t row[32] = {};
    const int lf = kField.log[bit];
    for (int j = 0; j < degree; ++j) row[j] = kField.exp[lf + genLog[j]];
    for (int k = 0; k < 4; ++k) {
      uint64_t w = 0;
      for (int b = 7; b >= 0; --b) w = (w << 8) | row[8 * k + b];
      products[bit][k] = w;
    }
  }
  // Multiplication distributes over XOR: every other row from two smaller ones.
  for (int f = 3; f < 256; ++f) {
    const int low = f & -f;
    if (low == f) continue;
    for (int k = 0; k < 4; ++k) products[f][k] = products[f ^ low][k] ^ products[low][k];
  }
}

void ReedSolomon(const uint8_t* data, int length, const uint64_t (*products)[4], int degree, uint8_t* ecc) {
  uint64_t r0 = 0, r1 = 0, r2 = 0, r3 = 0;  // the remainder, highest coefficient in the low byte of r0
  for (int i = 0; i < length; ++i) {
    const uint64_t* row = products[data[i] ^ (r0 & 0xFF)];
    r0 = ((r0 >> 8) | (r1 << 56)) ^ row[0];
    r1 = ((r1 >> 8) | (r2 << 56)) ^ row[1];
    r2 = ((r2 >> 8) | (r3 << 56)) ^ row[2];
    r3 = (r3 >> 8) ^ row[3];
  }
  const uint64_t rem[4] = {r0, r1, r2, r3};
  for (int j = 0; j < degree; ++j) ecc[j] = static_cast<uint8_t>(rem[j >> 3] >> (8 * (j & 7)));
}

void AddErrorCorrection(const uint8_t* data, int version, Level level, Workspace& ws) {
  const int l = static_cast<int>(level);
  const int blocks = tables::kBlocks[l][version];
  const int ecLen = tables::kEccPerBlock[l][version];
  const int dataLen = tables::DataCodewords(l, version);
  const int shortLen = dataLen / blocks;
  const int longBlocks = dataLen % blocks;  // the later blocks take one more
  const int shortBlocks = blocks - longBlocks;
  FillProducts(ecLen, ws.rsProducts);

  uint8_t* out = ws.codewords;
  const uint8_t* block = data;
  uint8_t ecc[32];
  for (int b = 0; b < blocks; ++b) {
    const int len = shortLen + (b >= shortBlocks ? 1 : 0);
    // Data codewords interleave column by column; the extra codeword of the
    // long blocks comes after the short blocks' last column.
    for (int i = 0; i < len; ++i) {
      const int pos = i < shortLen ? i * blocks + b : shortLen * blocks + (b - shortBlocks);
      out[pos] = block[i];
    }
    ReedSolomon(block, len, ws.rsProducts, ecLen, ecc);
    for (int i = 0; i < ecLen; ++i) out[dataLen + i * blocks + b] = ecc[i];
    block += len;
  }
}

// ---- Bit rows. NW, the words in use, is 1 up to side 64, 2 up to 128, else
// 3; the scoring runs instantiated for each.

#define QR_INLINE inline __attribute__((always_inline))

QR_INLINE int Popcount(uint64_t x) { return __builtin_popcountll(x); }
QR_INLINE int TrailingZeros(uint64_t x) { return __builtin_ctzll(x); }

inline void SetBit(BitRow& r, int i) { r.w[i >> 6] |= uint64_t{1} << (i & 63); }
QR_INLINE bool GetBit(const BitRow& r, int i) { return (r.w[i >> 6] >> (i & 63)) & 1u; }

template <int NW>
QR_INLINE BitRow ShiftDown(const BitRow& x, int k) {  // bit i <- bit i+k, 1 <= k < 64
  BitRow r{};
  for (int i = 0; i < NW; ++i) r.w[i] = (x.w[i] >> k) | (i + 1 < NW ? x.w[i + 1] << (64 - k) : 0);
  return r;
}
template <int NW>
QR_INLINE BitRow ShiftUp1(const BitRow& x) {  // bit i <- bit i-1
  BitRow r{};
  for (int i = 0; i < NW; ++i) r.w[i] = (x.w[i] << 1) | (i > 0 ? x.w[i - 1] >> 63 : 0);
  return r;
}
template <int NW>
QR_INLINE BitRow And(const BitRow& a, const BitRow& b) {
  BitRow r{};
  for (int i = 0; i < NW; ++i) r.w[i] = a.w[i] & b.w[i];
  return r;
}
template <int NW>
QR_INLINE BitRow AndNot(const BitRow& a, const BitRow& b) {
  BitRow r{};
  for (int i = 0; i < NW; ++i) r.w[i] = a.w[i] & ~b.w[i];
  return r;
}
template <int NW>
QR_INLINE BitRow Xnor(const BitRow& a, const BitRow& b) {
  BitRow r{};
  for (int i = 0; i < NW; ++i) r.w[i] = ~(a.w[i] ^ b.w[i]);
  return r;
}
template <int NW>
QR_INLINE int Pop(const BitRow& x) {
  int n = 0;
  for (int i = 0; i < NW; ++i) n += Popcount(x.w[i]);
  return n;
}

BitRow LowBits(int n) {
  BitRow r{};
  for (int i = 0; i < kRowWords; ++i) {
    const int k = n - 64 * i;
    r.w[i] = k >= 64 ? ~uint64_t{0} : k <= 0 ? 0 : (uint64_t{1} << k) - 1;
  }
  return r;
}

// Number of set bits from bit p upwards without a gap, at most cap.
template <int NW>
QR_INLINE int RunFrom(const BitRow& x, int p, int cap) {
  int i = p >> 6;
  int off = p & 63;
  int n = 0;
  for (;;) {
    const uint64_t inv = ~(x.w[i] >> off);  // the bits shifted in count as gaps
    const int t = inv ? TrailingZeros(inv) : 64;
    n += t;
    if (t < 64 - off || n >= cap || ++i >= NW) break;
    off = 0;
  }
  return n < cap ? n : cap;
}

template <int NW>
QR_INLINE void SetRange(BitRow& r, int p, int n) {
  const int i = p >> 6;
  const int off = p & 63;
  if (off + n <= 64) {
    r.w[i] |= (n == 64 ? ~uint64_t{0} : (uint64_t{1} << n) - 1) << off;
    return;
  }
  r.w[i] |= ~uint64_t{0} << off;
  int left = n - (64 - off);
  for (int k = i + 1; k < NW && left > 0; ++k, left -= 64)
    r.w[k] |= left >= 64 ? ~uint64_t{0} : (uint64_t{1} << left) - 1;
}

// In place: bit j of a[i] becomes bit i of a[j].
void Transpose64(uint64_t a[64]) {
  uint64_t m = 0x00000000FFFFFFFFull;
  for (int j = 32; j != 0; j >>= 1, m ^= m << j) {
    for (int k = 0; k < 64; k = ((k | j) + 1) & ~j) {
      const uint64_t t = ((a[k] >> j) ^ a[k | j]) & m;
      a[k] ^= t << j;
      a[k | j] ^= t;
    }
  }
}

// Columns of a bit-row matrix.
void Transpose(const BitRow* rows, int side, BitRow* cols) {
  const int words = (side + 63) / 64;
  for (int rb = 0; rb < words; ++rb)
    for (int cb = 0; cb < words; ++cb) {
      uint64_t a[64];
      for (int i = 0; i < 64; ++i) {
        const int r = 64 * rb + i;
        a[i] = r < side ? rows[r].w[cb] : 0;
      }
      Transpose64(a);
      for (int j = 0; j < 64 && 64 * cb + j < side; ++j) cols[64 * cb + j].w[rb] = a[j];
    }
}

// ---- Mask patterns, periodic with period 12 in rows and in columns.

constexpr bool MaskBit(int mask, int i, int j) {  // i row, j column
  switch (mask) {
    case 0: return (i + j) % 2 == 0;
    case 1: return i % 2 == 0;
    case 2: return j % 3 == 0;
    case 3: return (i + j) % 3 == 0;
    case 4: return (i / 2 + j / 3) % 2 == 0;
    case 5: return (i * j) % 2 + (i * j) % 3 == 0;
    case 6: return ((i * j) % 2 + (i * j) % 3) % 2 == 0;
    default: return ((i + j) % 2 + (i * j) % 3) % 2 == 0;
  }
}

struct MaskPatterns {
  BitRow row[8][12];  // [mask][row % 12], bits over columns
  BitRow col[8][12];  // [mask][column % 12], bits over rows
};

constexpr MaskPatterns MakeMaskPatterns() {
  MaskPatterns p{};
  for (int m = 0; m < 8; ++m)
    for (int k = 0; k < 12; ++k)
      for (int j = 0; j < 64 * kRowWords; ++j) {
        if (MaskBit(m, k, j)) p.row[m][k].w[j >> 6] |= uint64_t{1} << (j & 63);
        if (MaskBit(m, j, k)) p.col[m][k].w[j >> 6] |= uint64_t{1} << (j & 63);
      }
  return p;
}
constexpr MaskPatterns kMasks = MakeMaskPatterns();

// ---- Matrix construction.

constexpr uint8_t kDark = 1;
constexpr uint8_t kFunction = 2;

struct Grid {
  uint8_t* m;
  int side;
  void Set(int row, int col, bool dark) { m[row * kMatrixStride + col] = kFunction | (dark ? kDark : 0); }
};

void DrawFinder(Grid& g, int row, int col) {  // row, col of the centre
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx) {
      const int r = row + dy;
      const int c = col + dx;
      if (r < 0 || r >= g.side || c < 0 || c >= g.side) continue;
      const int ady = dy < 0 ? -dy : dy;
      const int adx = dx < 0 ? -dx : dx;
      const int dist = ady > adx ? ady : adx;
      g.Set(r, c, dist != 2 && dist != 4);
    }
}

void DrawAlignment(Grid& g, int row, int col) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const int ady = dy < 0 ? -dy : dy;
      const int adx = dx < 0 ? -dx : dx;
      g.Set(row + dy, col + dx, (ady > adx ? ady : adx) != 1);
    }
}

uint32_t FormatBits(Level level, int mask) {
  static constexpr uint32_t kIndicator[4] = {0, 1, 3, 2};  // M L Q H
  const uint32_t data = kIndicator[static_cast<int>(level)] << 3 | static_cast<uint32_t>(mask);
  uint32_t rem = data;
  for (int i = 0; i < 10; ++i) rem = (rem << 1) ^ ((rem >> 9) * 0x537);  // 10100110111
  return ((data << 10) | rem) ^ 0x5412;                                 // 101010000010010
}

// Where format bit i goes: (r1, c1) in the first copy, (r2, c2) in the second.
void FormatPositions(int side, int i, int* r1, int* c1, int* r2, int* c2) {
  if (i < 6) { *r1 = i; *c1 = 8; }
  else if (i < 8) { *r1 = i + 1; *c1 = 8; }
  else if (i == 8) { *r1 = 8; *c1 = 7; }
  else { *r1 = 8; *c1 = 14 - i; }
  if (i < 8) { *r2 = 8; *c2 = side - 1 - i; }
  else { *r2 = side - 15 + i; *c2 = 8; }
}

void BuildMatrix(const uint8_t* codewords, int version, Workspace& ws) {
  const int side = 4 * version + 17;
  Grid g{ws.matrix, side};
  std::memset(ws.matrix, 0, static_cast<size_t>(side) * kMatrixStride);

  for (int i = 0; i < side; ++i) {
    g.Set(6, i, i % 2 == 0);
    g.Set(i, 6, i % 2 == 0);
  }
  DrawFinder(g, 3, 3);
  DrawFinder(g, 3, side - 4);
  DrawFinder(g, side - 4, 3);

  const uint8_t* align = tables::kAlignment[version];
  int na = 0;
  while (na < 8 && align[na]) ++na;
  for (int a = 0; a < na; ++a)
    for (int b = 0; b < na; ++b) {
      if ((a == 0 && b == 0) || (a == 0 && b == na - 1) || (a == na - 1 && b == 0)) continue;
      DrawAlignment(g, align[a], align[b]);
    }

  // Format areas are reserved here and written per mask.
  for (int i = 0; i < 15; ++i) {
    int r1, c1, r2, c2;
    FormatPositions(side, i, &r1, &c1, &r2, &c2);
    g.Set(r1, c1, false);
    g.Set(r2, c2, false);
  }
  g.Set(side - 8, 8, true);  // the dark module

  if (version >= 7) {
    uint32_t rem = static_cast<uint32_t>(version);
    for (int i = 0; i < 12; ++i) rem = (rem << 1) ^ ((rem >> 11) * 0x1F25);  // 1111100100101
    const uint32_t bits = static_cast<uint32_t>(version) << 12 | rem;
    for (int i = 0; i < 18; ++i) {
      const bool dark = (bits >> i) & 1u;
      const int a = side - 11 + i % 3;
      const int b = i / 3;
      g.Set(b, a, dark);
      g.Set(a, b, dark);
    }
  }

  // Codewords in the two-column zigzag from the bottom-right corner.
  const int totalBits = tables::kTotalCodewords[version] * 8;
  int bit = 0;
  for (int right = side - 1; right >= 1; right -= 2) {
    if (right == 6) right = 5;  // the vertical timing pattern
    const bool upward = ((right + 1) & 2) == 0;
    for (int vert = 0; vert < side; ++vert) {
      const int row = upward ? side - 1 - vert : vert;
      for (int j = 0; j < 2; ++j) {
        uint8_t& cell = ws.matrix[row * kMatrixStride + right - j];
        if (cell & kFunction) continue;
        if (bit < totalBits) {
          cell = (codewords[bit >> 3] >> (7 - (bit & 7))) & 1u;
          ++bit;
        }
      }
    }
  }

  // Pack eight cells at a time into rows, then transpose into columns.
  const BitRow valid = LowBits(side);
  for (int r = 0; r < side; ++r) {
    const uint8_t* line = ws.matrix + r * kMatrixStride;
    BitRow dark{}, func{};
    for (int c = 0; c < side; c += 8) {
      uint64_t x;
      std::memcpy(&x, line + c, 8);
      // Gathers bit 0 of each byte: byte i lands in bit i.
      constexpr uint64_t kLow = 0x0101010101010101ull, kGather = 0x0102040810204080ull;
      dark.w[c >> 6] |= (((x & kLow) * kGather) >> 56) << (c & 63);
      func.w[c >> 6] |= ((((x >> 1) & kLow) * kGather) >> 56) << (c & 63);
    }
    for (int k = 0; k < kRowWords; ++k) {
      ws.funcDarkRows[r].w[k] = dark.w[k] & func.w[k];
      ws.dataAreaRows[r].w[k] = valid.w[k] & ~func.w[k];
      ws.dataRows[r].w[k] = dark.w[k] & ~func.w[k];
    }
  }
  std::memset(ws.funcDarkCols, 0, sizeof(BitRow) * side);
  std::memset(ws.dataAreaCols, 0, sizeof(BitRow) * side);
  std::memset(ws.dataCols, 0, sizeof(BitRow) * side);
  Transpose(ws.funcDarkRows, side, ws.funcDarkCols);
  Transpose(ws.dataAreaRows, side, ws.dataAreaCols);
  Transpose(ws.dataRows, side, ws.dataCols);
}

template <int NW>
void ApplyMaskWords(int mask, Level level, int side, Workspace& ws) {
  for (int i = 0; i < side; ++i) {
    const BitRow& pr = kMasks.row[mask][i % 12];
    const BitRow& pc = kMasks.col[mask][i % 12];
    for (int k = 0; k < NW; ++k) {
      ws.rows[i].w[k] = ws.funcDarkRows[i].w[k] | (ws.dataRows[i].w[k] ^ (pr.w[k] & ws.dataAreaRows[i].w[k]));
      ws.cols[i].w[k] = ws.funcDarkCols[i].w[k] | (ws.dataCols[i].w[k] ^ (pc.w[k] & ws.dataAreaCols[i].w[k]));
    }
    for (int k = NW; k < kRowWords; ++k) ws.rows[i].w[k] = ws.cols[i].w[k] = 0;
  }
  const uint32_t bits = FormatBits(level, mask);
  for (int i = 0; i < 15; ++i) {
    if (!((bits >> i) & 1u)) continue;
    int r1, c1, r2, c2;
    FormatPositions(side, i, &r1, &c1, &r2, &c2);
    SetBit(ws.rows[r1], c1);
    SetBit(ws.cols[c1], r1);
    SetBit(ws.rows[r2], c2);
    SetBit(ws.cols[c2], r2);
  }
}

void ApplyMask(int mask, Level level, int side, Workspace& ws) {
  if (side <= 64) ApplyMaskWords<1>(mask, level, side, ws);
  else if (side <= 128) ApplyMaskWords<2>(mask, level, side, ws);
  else ApplyMaskWords<3>(mask, level, side, ws);
}

// ---- Scoring.

// Runs of six or more modules of one colour, each adding its length - 2.
template <int NW>
QR_INLINE int RunPenalty(const BitRow& x) {
  const BitRow a = And<NW>(x, ShiftDown<NW>(x, 1));  // bit p: p..p+1 set
  const BitRow b = And<NW>(a, ShiftDown<NW>(a, 2));  // p..p+3
  const BitRow c = And<NW>(b, ShiftDown<NW>(a, 4));  // p..p+5
  // Each run of length L has L-5 windows and one first window: (L-5) + 3.
  return Pop<NW>(c) + 3 * Pop<NW>(AndNot<NW>(c, ShiftUp1<NW>(c)));
}

template <int NW>
QR_INLINE int ScoreWords(const BitRow* rows, const BitRow* cols, int side, BitRow* counted) {
  const BitRow valid = LowBits(side);
  int score = 0;
  int dark = 0;
  for (int i = 0; i < side; ++i) {
    score += RunPenalty<NW>(rows[i]) + RunPenalty<NW>(AndNot<NW>(valid, rows[i]));
    score += RunPenalty<NW>(cols[i]) + RunPenalty<NW>(AndNot<NW>(valid, cols[i]));
    dark += Pop<NW>(rows[i]);
  }

  // Blocks: a start cell forms a block exactly when it and its right,
  // lower and lower-right neighbours share its colour and are not yet
  // counted, so only those candidates need the row-by-row growth. Cells
  // right of a block in its first row are untouched by it, so the row's
  // remaining candidates stay valid.
  std::memset(counted, 0, sizeof(BitRow) * side);
  const BitRow pairValid = LowBits(side - 1);
  for (int r = 0; r + 1 < side; ++r) {
    const BitRow& x0 = rows[r];
    const BitRow& x1 = rows[r + 1];
    const BitRow free0 = AndNot<NW>(valid, counted[r]);
    const BitRow free1 = AndNot<NW>(valid, counted[r + 1]);
    BitRow cand = And<NW>(And<NW>(Xnor<NW>(x0, ShiftDown<NW>(x0, 1)), Xnor<NW>(x1, ShiftDown<NW>(x1, 1))),
                          Xnor<NW>(x0, x1));
    cand = And<NW>(cand, And<NW>(And<NW>(free0, ShiftDown<NW>(free0, 1)), And<NW>(free1, ShiftDown<NW>(free1, 1))));
    cand = And<NW>(cand, pairValid);
    int next = 0;  // first column right of this row's last block
    for (int k = 0; k < NW; ++k) {
      uint64_t bits = cand.w[k];
      while (bits) {
        const int p = 64 * k + TrailingZeros(bits);
        bits &= bits - 1;
        if (p < next) continue;
        const bool colour = GetBit(x0, p);
        const BitRow same0 = colour ? And<NW>(x0, free0) : AndNot<NW>(free0, x0);
        int w = RunFrom<NW>(same0, p, side);
        int h = 1;
        const int word = p >> 6;
        const int off = p & 63;
        if (off + w <= 64) {
          // The usual case: the block stays inside one word. The width never
          // grows, so the bits past the side cannot join.
          const uint64_t flip = colour ? 0 : ~uint64_t{0};
          for (int rr = r + 1; rr < side; ++rr) {
            const uint64_t same = (rows[rr].w[word] ^ flip) & ~counted[rr].w[word];
            const uint64_t gaps = ~(same >> off);
            int run = gaps ? TrailingZeros(gaps) : 64;
            if (run > w) run = w;
            if (run < 2) break;
            w = run;
            ++h;
          }
          const uint64_t span = (w == 64 ? ~uint64_t{0} : (uint64_t{1} << w) - 1) << off;
          for (int rr = r; rr < r + h; ++rr) counted[rr].w[word] |= span;
        } else {
          for (int rr = r + 1; rr < side; ++rr) {
            const BitRow freeR = AndNot<NW>(valid, counted[rr]);
            const BitRow same = colour ? And<NW>(rows[rr], freeR) : AndNot<NW>(freeR, rows[rr]);
            const int run = RunFrom<NW>(same, p, w);
            if (run < 2) break;
            w = run;
            ++h;
          }
          for (int rr = r; rr < r + h; ++rr) SetRange<NW>(counted[rr], p, w);
        }
        score += 3 * (w - 1) * (h - 1);
        next = p + w;
      }
    }
  }

  const int total = side * side;
  const int percent = dark * 100 / total;
  const int off = percent > 50 ? percent - 50 : 50 - percent;
  return score + 10 * (off / 5);
}

// The same code once more for processors with a popcount instruction, which
// the plain build cannot assume.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__)
template <int NW>
__attribute__((target("popcnt"))) int ScoreWithPopcount(const BitRow* rows, const BitRow* cols, int side,
                                                        BitRow* counted) {
  return ScoreWords<NW>(rows, cols, side, counted);
}
bool HasPopcount() {
  static const bool has = __builtin_cpu_supports("popcnt");
  return has;
}
#else
template <int NW>
int ScoreWithPopcount(const BitRow* rows, const BitRow* cols, int side, BitRow* counted) {
  return ScoreWords<NW>(rows, cols, side, counted);
}
bool HasPopcount() { return false; }
#endif

template <int NW>
int ScorePlain(const BitRow* rows, const BitRow* cols, int side, BitRow* counted) {
  return ScoreWords<NW>(rows, cols, side, counted);
}

int Score(const BitRow* rows, const BitRow* cols, int side, BitRow* counted) {
  if (HasPopcount()) {
    if (side <= 64) return ScoreWithPopcount<1>(rows, cols, side, counted);
    if (side <= 128) return ScoreWithPopcount<2>(rows, cols, side, counted);
    return ScoreWithPopcount<3>(rows, cols, side, counted);
  }
  if (side <= 64) return ScorePlain<1>(rows, cols, side, counted);
  if (side <= 128) return ScorePlain<2>(rows, cols, side, counted);
  return ScorePlain<3>(rows, cols, side, counted);
}

}  // namespace

Level LevelFromSetting(long value) {
  switch (value) {
    case 7: return Level::L;
    case 25: return Level::Q;
    case 30: return Level::H;
    default: return Level::M;
  }
}

size_t SplitSegments(const uint8_t* data, size_t length, Segment* out) {
  size_t count = 0;
  size_t s = 0;
  while (s < length) {
    Mode mode;
    const size_t n = NextSegment(data, s, length, &mode);
    if (n == 0) break;
    out[count++] = Segment{mode, static_cast<uint32_t>(s), static_cast<uint32_t>(n)};
    s += n;
  }
  return count;
}

int ChooseVersion(const Segment* segments, size_t count, Level level) {
  long bits = 0;
  long byteSegments = 0;
  long otherSegments = 0;
  for (size_t k = 0; k < count; ++k) {
    bits += SegmentBits(segments[k], 0);
    (segments[k].mode == Mode::Byte ? byteSegments : otherSegments)++;
  }
  int version = SmallestVersion(bits, level);
  if (version >= 10) {
    // Longer count indicators from version 10 and again from version 27.
    bits += 8 * byteSegments + 2 * otherSegments;
    version = SmallestVersion(bits, level);
    if (version >= 27) {
      bits += 2 * otherSegments;
      version = SmallestVersion(bits, level);
    }
  }
  return version;
}

bool Encode(const uint8_t* data, size_t length, Level level, int forcedMask, Workspace& ws,
            Symbol& out) {
  if (length > static_cast<size_t>(kMaxInput)) return false;
  const size_t count = SplitSegments(data, length, ws.segments);
  const int version = ChooseVersion(ws.segments, count, level);
  if (version == 0) return false;

  const int capacity = tables::DataCodewords(static_cast<int>(level), version);
  WriteDataCodewords(data, ws.segments, count, version, capacity, ws.data);
  AddErrorCorrection(ws.data, version, level, ws);
  BuildMatrix(ws.codewords, version, ws);

  const int side = 4 * version + 17;
  int best = forcedMask;
  if (best < 0 || best > 7) {
    int bestScore = 0;
    for (int m = 0; m < 8; ++m) {
      ApplyMask(m, level, side, ws);
      const int s = Score(ws.rows, ws.cols, side, ws.counted);
      if (m == 0 || s < bestScore) {
        best = m;
        bestScore = s;
      }
    }
  }
  ApplyMask(best, level, side, ws);
  out.version = version;
  out.side = side;
  out.mask = best;
  out.level = level;
  std::memcpy(out.rows, ws.rows, sizeof(BitRow) * side);
  return true;
}

int PenaltyScore(const Symbol& symbol, Workspace& ws) {
  const int side = symbol.side;
  std::memset(ws.cols, 0, sizeof(BitRow) * side);
  Transpose(symbol.rows, side, ws.cols);
  return Score(symbol.rows, ws.cols, side, ws.counted);
}

}  // namespace deduvovu
