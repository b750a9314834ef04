// Encoder stages: level setting, segmentation, version choice, the fixed
// structure of a symbol and the mask score.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "qrlib/src/encoder.h"

namespace deduvovu {
namespace {

Workspace& SharedWorkspace() {
  static Workspace ws;
  return ws;
}

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

TEST(LevelSetting, MapsTheFourConfiguredValues) {
  const struct {
    long value;
    Level level;
  } cases[] = {{7, Level::L}, {15, Level::M}, {25, Level::Q}, {30, Level::H},
               {0, Level::M}, {8, Level::M},  {-7, Level::M}, {31, Level::M}};
  for (const auto& c : cases) EXPECT_EQ(c.level, LevelFromSetting(c.value)) << c.value;
}

// ---- Segmentation.

struct SegmentCase {
  const char* name;
  std::string data;
  std::string expected;  // mode letters with lengths, e.g. "A2 N12"
};

std::string Describe(const std::string& data) {
  Workspace& ws = SharedWorkspace();
  const size_t count = SplitSegments(Bytes(data), data.size(), ws.segments);
  std::string out;
  uint32_t next = 0;
  for (size_t k = 0; k < count; ++k) {
    const Segment& s = ws.segments[k];
    if (s.start != next) return "gap at " + std::to_string(next);
    next = s.start + s.length;
    if (!out.empty()) out += ' ';
    out += s.mode == Mode::Numeric ? 'N' : s.mode == Mode::Alphanumeric ? 'A' : 'B';
    out += std::to_string(s.length);
  }
  if (next != data.size()) return "covers " + std::to_string(next);
  return out;
}

class Segmentation : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(Segmentation, SplitsAsTheThresholdsSay) {
  EXPECT_EQ(GetParam().expected, Describe(GetParam().data));
}

const std::string kHigh = "\xB3\xB5";  // one GBK character

INSTANTIATE_TEST_SUITE_P(
    Cases, Segmentation,
    ::testing::Values(
        SegmentCase{"LettersThenThreeDigits", "ABC123", "A6"},
        SegmentCase{"TwoLettersThenTwelveDigits", "AB123456789012", "A2 N12"},
        SegmentCase{"EightDigitsJoinLetters", "12345678AB", "A10"},
        SegmentCase{"NineDigitsStandAlone", "123456789AB", "N9 A2"},
        SegmentCase{"NineDigitsBeforeLowercase", "123456789abc", "N9 B3"},
        SegmentCase{"SevenLettersBeforeBytes", "ABCDEFG" + kHigh, "A7 B2"},
        SegmentCase{"SixLettersJoinBytes", "ABCDEF" + kHigh, "B8"},
        SegmentCase{"ShortSetRunInsideBytes", kHigh + "AB12" + kHigh, "B8"},
        SegmentCase{"LongSetRunAfterBytes", kHigh + "AB12CDE" + kHigh, "B2 A7 B2"},
        SegmentCase{"LongDigitsAfterBytes", kHigh + "1234567890" + kHigh, "B4 A8 B2"},
        SegmentCase{"DigitsInsideLettersStayShort", "AB12345678CD", "A12"},
        SegmentCase{"NineDigitsInsideLettersStandAlone", "AB123456789CD", "A2 N9 A2"},
        SegmentCase{"SixDigitsJoinBytes", "123456" + kHigh, "B8"},
        // Digits that switched to alphanumeric keep that mode when bytes end them.
        SegmentCase{"SevenDigitsBeforeBytesAreAlphanumeric", "1234567" + kHigh, "A7 B2"},
        SegmentCase{"SixSetBytesJoinBytes", kHigh + "ABC123" + kHigh, "B10"},
        SegmentCase{"SevenSetBytesAtTheEndStandAlone", kHigh + "ABCDEFG", "B2 A7"},
        SegmentCase{"EightDigitsInsideBytesStandAlone", kHigh + "12345678" + kHigh, "B2 A8 B2"},
        // Nine digits end the measurement uncounted: the byte segment grows
        // by the bytes after them and so takes the first digits.
        SegmentCase{"NineDigitsInsideBytesAreSkipped", kHigh + "123456789" + kHigh, "B4 A7 B2"},
        SegmentCase{"SingleByte", "a", "B1"},
        SegmentCase{"SingleDigit", "7", "N1"},
        SegmentCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Which bytes are digits and which belong to the alphanumeric set, for all
// 256 byte values: a leading byte followed by eight digits is a numeric
// segment of nine, an alphanumeric one of nine, or a lone byte before a
// numeric segment.
TEST(Segmentation, ClassifiesEveryByteValue) {
  static const std::string kSet = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
  for (int b = 0; b < 256; ++b) {
    const char c = static_cast<char>(b);
    const bool digit = b >= '0' && b <= '9';
    const bool inSet = kSet.find(c) != std::string::npos;
    const std::string expected = digit ? "N9" : inSet ? "A9" : "B1 N8";
    EXPECT_EQ(expected, Describe(std::string(1, c) + "12345678")) << "byte " << b;
  }
}

// ---- Version choice.

TEST(VersionChoice, SixCharacterAlphanumericFitsVersionOne) {
  Symbol symbol;
  ASSERT_TRUE(Encode(Bytes("ABC123"), 6, Level::M, -1, SharedWorkspace(), symbol));
  EXPECT_EQ(1, symbol.version);
  EXPECT_EQ(21, symbol.side);
}

TEST(VersionChoice, ByteCapacityEdgeAtLevelL) {
  // No byte here is in the alphanumeric set, so all are one byte segment.
  const std::string fits(2953, '\xB3');
  const std::string tooLong(2954, '\xB3');
  Symbol symbol;
  ASSERT_TRUE(Encode(Bytes(fits), fits.size(), Level::L, -1, SharedWorkspace(), symbol));
  EXPECT_EQ(40, symbol.version);
  const Symbol before = symbol;
  EXPECT_FALSE(Encode(Bytes(tooLong), tooLong.size(), Level::L, -1, SharedWorkspace(), symbol));
  EXPECT_EQ(before.version, symbol.version);
  EXPECT_EQ(before.mask, symbol.mask);
}

TEST(VersionChoice, LargestInputsPerMode) {
  const struct {
    std::string fits;
    Level level;
  } cases[] = {
      {std::string(7089, '7'), Level::L},
      {std::string(4296, 'Z'), Level::L},
      {std::string(1273, '\x01'), Level::H},
      {std::string(3057, '1'), Level::H},
  };
  for (const auto& c : cases) {
    Symbol symbol;
    ASSERT_TRUE(Encode(Bytes(c.fits), c.fits.size(), c.level, -1, SharedWorkspace(), symbol));
    EXPECT_EQ(40, symbol.version);
    const std::string more = c.fits + c.fits.substr(0, 1);
    EXPECT_FALSE(Encode(Bytes(more), more.size(), c.level, -1, SharedWorkspace(), symbol)) << more.size();
  }
}

TEST(VersionChoice, InputAboveTheBufferIsRefused) {
  const std::string data(7090, '1');
  Symbol symbol;
  EXPECT_FALSE(Encode(Bytes(data), data.size(), Level::L, -1, SharedWorkspace(), symbol));
}

// ---- Codewords.

TEST(Codewords, WorkedExampleOfTheStandard) {
  // "01234567" at 1-M: one numeric segment, terminator, pad codewords, and
  // the ten Reed-Solomon codewords of the standard's worked example.
  Workspace& ws = SharedWorkspace();
  Symbol symbol;
  ASSERT_TRUE(Encode(Bytes("01234567"), 8, Level::M, -1, ws, symbol));
  ASSERT_EQ(1, symbol.version);
  const std::vector<int> expected = {0x10, 0x20, 0x0C, 0x56, 0x61, 0x80, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC,
                                     0x11, 0xEC, 0x11, 165,  36,   212,  193,  237,  54,   199,  135,  44,   85};
  EXPECT_EQ(expected, std::vector<int>(ws.codewords, ws.codewords + 26));
}

// Terminator and pad codewords at 1-M (16 data codewords): the last byte is
// completed with zeros, a zero byte follows when that took fewer than four
// bits or none, then 0xEC and 0x11 alternate. Nothing is written past the
// capacity.
TEST(Codewords, TerminatorAndPadding) {
  const struct {
    const char* name;
    std::string data;
    std::vector<int> head;  // the codewords before the pad codewords
  } cases[] = {
      {"ByteBoundary", "123", {0x10, 0x0C, 0x7B, 0x00}},
      {"ThreeBitsLeft", "12", {0x10, 0x08, 0x60, 0x00}},
      {"FourBitsLeft", "\x80", {0x40, 0x18, 0x00}},
      {"FiveBitsLeft", "A", {0x20, 0x09, 0x40}},
      {"CapacityFull", "1234567890123456789012345678901234",
       {0x10, 0x88, 0x7B, 0x72, 0x31, 0x50, 0x31, 0x59, 0xA9, 0xB8, 0x53, 0xAA, 0x37, 0xDE, 0x87, 0xB4}},
  };
  constexpr int kCapacity = 16;
  Workspace& ws = SharedWorkspace();
  for (const auto& c : cases) {
    std::memset(ws.data, 0xA5, sizeof ws.data);
    Symbol symbol;
    ASSERT_TRUE(Encode(Bytes(c.data), c.data.size(), Level::M, 0, ws, symbol)) << c.name;
    ASSERT_EQ(1, symbol.version) << c.name;
    std::vector<int> expected = c.head;
    for (int k = 0; expected.size() < kCapacity; k ^= 1) expected.push_back(k ? 0x11 : 0xEC);
    EXPECT_EQ(expected, std::vector<int>(ws.data, ws.data + kCapacity)) << c.name;
    EXPECT_EQ(0xA5, ws.data[kCapacity]) << c.name;
  }
}

// ---- Symbol structure.

TEST(Structure, Version32AlignmentCentres) {
  const std::string data(1530, 'x');
  Symbol symbol;
  ASSERT_TRUE(Encode(Bytes(data), data.size(), Level::M, -1, SharedWorkspace(), symbol));
  ASSERT_EQ(32, symbol.version);
  const int centres[] = {6, 34, 60, 86, 112, 138};
  for (int a : centres)
    for (int b : centres) {
      if ((a == 6 && b == 6) || (a == 6 && b == 138) || (a == 138 && b == 6)) continue;
      for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx) {
          const bool ring = std::max(std::abs(dx), std::abs(dy)) == 1;
          EXPECT_EQ(!ring, symbol.Dark(a + dy, b + dx)) << a << "," << b << " " << dy << "," << dx;
        }
    }
}

// ---- Mask score.

// The score rules applied cell by cell, as plainly as they read.
int NaiveScore(const std::vector<std::vector<int>>& m) {
  const int n = static_cast<int>(m.size());
  int score = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < n; ++i) {
      int run = 1;
      for (int j = 1; j <= n; ++j) {
        const bool same = j < n && (pass ? m[j][i] == m[j - 1][i] : m[i][j] == m[i][j - 1]);
        if (same) {
          ++run;
          continue;
        }
        if (run >= 6) score += run - 2;
        run = 1;
      }
    }
  std::vector<std::vector<bool>> counted(n, std::vector<bool>(n, false));
  auto matches = [&](int r, int c, int colour) { return !counted[r][c] && m[r][c] == colour; };
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      if (counted[r][c]) continue;
      const int colour = m[r][c];
      counted[r][c] = true;
      int w = 1;
      while (c + w < n && matches(r, c + w, colour)) ++w;
      int h = 1;
      for (int rr = r + 1; rr < n; ++rr) {
        int run = 0;
        while (run < w && c + run < n && matches(rr, c + run, colour)) ++run;
        if (run < 2) break;
        w = run;
        ++h;
      }
      if (w >= 2 && h >= 2) {
        score += 3 * (w - 1) * (h - 1);
        for (int rr = r; rr < r + h; ++rr)
          for (int cc = c; cc < c + w; ++cc) counted[rr][cc] = true;
      }
    }
  int dark = 0;
  for (const auto& row : m)
    for (int v : row) dark += v;
  const int p = dark * 100 / (n * n);
  return score + 10 * (std::abs(p - 50) / 5);
}

std::vector<std::vector<int>> Cells(const Symbol& s) {
  std::vector<std::vector<int>> m(s.side, std::vector<int>(s.side));
  for (int r = 0; r < s.side; ++r)
    for (int c = 0; c < s.side; ++c) m[r][c] = s.Dark(r, c);
  return m;
}

TEST(MaskScore, AgreesWithTheRulesOnPatternedAndRandomMatrices) {
  std::mt19937 rng(20240611);
  const int sides[] = {21, 57, 64, 65, 101, 128, 129, 177};
  for (int side : sides)
    for (int kind = 0; kind < 5; ++kind) {
      Symbol s;
      s.side = side;
      std::memset(s.rows, 0, sizeof s.rows);
      // Even odds give short runs and small blocks; skewed odds give long
      // runs, large blocks and an unbalanced symbol; the last is a tiling.
      const unsigned darkIn16[] = {8, 1, 12, 15};
      for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
          const bool dark = kind == 4 ? (r / 3 + c / 5) % 2 == 0 : rng() % 16 < darkIn16[kind];
          if (dark) s.rows[r].w[c >> 6] |= uint64_t{1} << (c & 63);
        }
      EXPECT_EQ(NaiveScore(Cells(s)), PenaltyScore(s, SharedWorkspace())) << side << " kind " << kind;
    }
}

TEST(MaskScore, AutomaticChoiceIsTheLowestScoreThenTheLowestMask) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 12; ++trial) {
    std::string data(1 + rng() % 400, '\0');
    for (char& ch : data) ch = static_cast<char>(trial % 2 ? '0' + rng() % 10 : rng() % 256);
    const Level level = static_cast<Level>(trial % 4);
    Symbol chosen;
    ASSERT_TRUE(Encode(Bytes(data), data.size(), level, -1, SharedWorkspace(), chosen));
    int bestMask = -1;
    int bestScore = 0;
    for (int m = 0; m < 8; ++m) {
      Symbol forced;
      ASSERT_TRUE(Encode(Bytes(data), data.size(), level, m, SharedWorkspace(), forced));
      const int score = NaiveScore(Cells(forced));
      if (bestMask < 0 || score < bestScore) {
        bestMask = m;
        bestScore = score;
      }
    }
    EXPECT_EQ(bestMask, chosen.mask) << "trial " << trial;
  }
}

// Small symbols tie often; among the masks sharing the lowest score the
// lowest number wins.
TEST(MaskScore, EqualScoresGoToTheLowerMask) {
  std::mt19937 rng(11);
  int ties = 0;
  for (int trial = 0; trial < 2000 && ties < 5; ++trial) {
    std::string data(1 + rng() % 14, '\0');
    for (char& ch : data) ch = static_cast<char>(rng() % 256);
    const Level level = static_cast<Level>(trial % 4);
    int scores[8];
    for (int m = 0; m < 8; ++m) {
      Symbol forced;
      ASSERT_TRUE(Encode(Bytes(data), data.size(), level, m, SharedWorkspace(), forced));
      scores[m] = NaiveScore(Cells(forced));
    }
    int lowest = 0;
    int sharing = 0;
    for (int m = 1; m < 8; ++m)
      if (scores[m] < scores[lowest]) lowest = m;
    for (int m = 0; m < 8; ++m) sharing += scores[m] == scores[lowest];
    if (sharing < 2) continue;
    ++ties;
    Symbol chosen;
    ASSERT_TRUE(Encode(Bytes(data), data.size(), level, -1, SharedWorkspace(), chosen));
    EXPECT_EQ(lowest, chosen.mask) << "trial " << trial;
  }
  EXPECT_EQ(5, ties);
}

}  // namespace
}  // namespace deduvovu
