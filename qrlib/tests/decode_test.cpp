// Every symbol must read back to the exact input bytes with standard readers
// and agree module for module with an independent encoder given the same
// segments, version and mask.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "qrlib/src/encoder.h"
#include "qrlib/tests/readers.h"

namespace deduvovu {
namespace {

using testing::ReadWithZbar;
using testing::ReadWithZxing;

enum class Kind { Numeric, Alphanumeric, Byte, Mixed, Gbk };

const char* KindName(Kind k) {
  switch (k) {
    case Kind::Numeric: return "Numeric";
    case Kind::Alphanumeric: return "Alphanumeric";
    case Kind::Byte: return "Byte";
    case Kind::Mixed: return "Mixed";
    default: return "Gbk";
  }
}

const char* LevelName(Level l) {
  static const char* names[] = {"M", "L", "Q", "H"};
  return names[static_cast<int>(l)];
}

// Long deterministic text of the kind; prefixes of it size the symbols.
std::string Material(Kind kind) {
  std::mt19937 rng(1000 + static_cast<int>(kind));
  static const char kSet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
  std::string s;
  while (s.size() < 7089) {
    switch (kind) {
      case Kind::Numeric: s += static_cast<char>('0' + rng() % 10); break;
      case Kind::Alphanumeric: s += kSet[rng() % 45]; break;
      case Kind::Byte: s += static_cast<char>(rng() % 256); break;
      case Kind::Mixed: {
        // Runs long and short enough to cross every segmentation threshold.
        const int len = 1 + rng() % 14;
        const int what = rng() % 3;
        for (int i = 0; i < len; ++i)
          s += what == 0 ? static_cast<char>('0' + rng() % 10)
             : what == 1 ? kSet[10 + rng() % 35]
                         : static_cast<char>('a' + rng() % 26);
        break;
      }
      case Kind::Gbk: {
        // Chinese text in GBK between plate numbers, amounts and codes.
        const int len = 1 + rng() % 8;
        for (int i = 0; i < len; ++i) {
          s += static_cast<char>(0xB0 + rng() % 0x48);
          s += static_cast<char>(0xA1 + rng() % 0x5E);
        }
        const int digits = rng() % 12;
        for (int i = 0; i < digits; ++i) s += static_cast<char>('0' + rng() % 10);
        if (rng() % 3 == 0) s += "LFV2A21K5E3";
        break;
      }
    }
  }
  s.resize(7089);
  return s;
}

// The longest prefix of the material that still fits the version.
std::string SizedFor(const std::string& material, int version, Level level) {
  static Workspace ws;
  auto versionOf = [&](size_t n) {
    const size_t count = SplitSegments(reinterpret_cast<const uint8_t*>(material.data()), n, ws.segments);
    const int v = ChooseVersion(ws.segments, count, level);
    return v == 0 ? 99 : v;
  };
  size_t lo = 1;
  size_t hi = material.size();
  while (lo < hi) {
    const size_t mid = (lo + hi + 1) / 2;
    if (versionOf(mid) <= version) lo = mid;
    else hi = mid - 1;
  }
  return material.substr(0, lo);
}

// Empty when the reader returned exactly the data; else a short account.
std::string Difference(const std::string& data, const std::optional<std::string>& read) {
  if (!read) return "not read";
  if (*read == data) return "";
  size_t i = 0;
  while (i < data.size() && i < read->size() && data[i] == (*read)[i]) ++i;
  return "read " + std::to_string(read->size()) + " of " + std::to_string(data.size()) +
         " bytes, first difference at " + std::to_string(i);
}

struct DecodeCase {
  Kind kind;
  Level level;
};

class EveryVersion : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(EveryVersion, ReadsBackExactlyWithEveryMask) {
  static Workspace ws;
  const std::string material = Material(GetParam().kind);
  const Level level = GetParam().level;
  testing::TempDir dir;
  for (int version = 1; version <= 40; ++version) {
    const std::string data = SizedFor(material, version, level);
    for (int mask = 0; mask < 8; ++mask) {
      Symbol symbol;
      ASSERT_TRUE(Encode(reinterpret_cast<const uint8_t*>(data.data()), data.size(), level, mask, ws, symbol));
      ASSERT_EQ(version, symbol.version) << data.size() << " bytes";
      ASSERT_EQ(mask, symbol.mask);
      std::string why;
      EXPECT_TRUE(testing::MatchesReferenceEncoder(data, symbol, &why))
          << "version " << version << " mask " << mask << ": " << why;
      EXPECT_EQ("", Difference(data, ReadWithZxing(symbol))) << "ZXing, version " << version << " mask " << mask;
      // zbarimg runs as a process: each mask once per level, at spread versions.
      if (version % 8 == mask) {
        EXPECT_EQ("", Difference(data, ReadWithZbar(symbol, dir.path())))
            << "zbarimg, version " << version << " mask " << mask;
      }
    }
  }
}

std::vector<DecodeCase> AllCases() {
  std::vector<DecodeCase> cases;
  for (Kind k : {Kind::Numeric, Kind::Alphanumeric, Kind::Byte, Kind::Mixed, Kind::Gbk})
    for (Level l : {Level::L, Level::M, Level::Q, Level::H}) cases.push_back({k, l});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(KindsAndLevels, EveryVersion, ::testing::ValuesIn(AllCases()),
                         [](const auto& info) {
                           return std::string(KindName(info.param.kind)) + LevelName(info.param.level);
                         });

TEST(AutomaticMask, ChosenSymbolsReadBack) {
  static Workspace ws;
  for (Kind kind : {Kind::Mixed, Kind::Gbk}) {
    const std::string material = Material(kind);
    for (int version : {1, 2, 7, 14, 21, 28, 35, 40}) {
      const std::string data = SizedFor(material, version, Level::M);
      Symbol symbol;
      ASSERT_TRUE(Encode(reinterpret_cast<const uint8_t*>(data.data()), data.size(), Level::M, -1, ws, symbol));
      std::string why;
      EXPECT_TRUE(testing::MatchesReferenceEncoder(data, symbol, &why)) << why;
      EXPECT_EQ("", Difference(data, ReadWithZxing(symbol))) << KindName(kind) << " v" << version;
    }
  }
}

// Where the count indicators grow (versions 9 to 10 and 26 to 27), our
// choice equals the independent encoder's for the longest data that it puts
// at the version and for one byte more.
TEST(VersionChoice, AgreesWithTheReferenceWhereCountIndicatorsGrow) {
  static Workspace ws;
  for (Kind kind : {Kind::Numeric, Kind::Alphanumeric, Kind::Byte, Kind::Mixed, Kind::Gbk}) {
    const std::string material = Material(kind);
    for (Level level : {Level::L, Level::M, Level::Q, Level::H})
      for (int version : {9, 10, 26, 27}) {
        size_t lo = 1;
        size_t hi = material.size();
        while (lo < hi) {
          const size_t mid = (lo + hi + 1) / 2;
          const int v = testing::ReferenceVersion(material.substr(0, mid), level);
          if (v != 0 && v <= version) lo = mid;
          else hi = mid - 1;
        }
        for (const size_t n : {lo, lo + 1}) {
          const std::string data = material.substr(0, n);
          const size_t count = SplitSegments(reinterpret_cast<const uint8_t*>(data.data()), n, ws.segments);
          EXPECT_EQ(testing::ReferenceVersion(data, level), ChooseVersion(ws.segments, count, level))
              << KindName(kind) << LevelName(level) << " near version " << version << ", " << n << " bytes";
        }
      }
  }
}

}  // namespace
}  // namespace deduvovu
