// The C exports as a host calls them: files in, pictures in the current
// directory and a byte string out.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "qrlib/Deduvovu.h"
#include "qrlib/src/bundle.h"
#include "qrlib/src/encoder.h"
#include "qrlib/src/formats.h"
#include "qrlib/tests/readers.h"

namespace deduvovu {
namespace {

using testing::RandomBytes;
using testing::ReadFile;
using testing::WriteFile;

// Reads a 32-bit little-endian value starting at byte `at`. The top byte is widened to uint32_t
// before its shift of 24, so a byte of 0x80 or more is never shifted into the sign bit of an int.
// For example, bytes 3E 00 00 00 at offset 10 give 62.
uint32_t U32(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8 |
         static_cast<uint8_t>(b[at + 2]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
// Reads two little-endian bytes, so 01 00 gives 1. It returns uint32_t so the value compares
// directly with the unsigned expectations in the tests.
uint32_t U16(const std::string& b, size_t at) {
  return static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8;
}

// The byte string's content, checked for its prefix and terminator.
std::string Take(BSTR s) {
  // Every export is expected to return a real byte string. For null, the function returns "<null>"
  // instead of crashing, so the comparison that follows fails and shows that text.
  EXPECT_NE(nullptr, s);
  if (!s) return "<null>";
  const unsigned n = SysStringByteLen(s);
  const auto* bytes = reinterpret_cast<const char*>(s);
  // The content must be followed by two zero bytes. This is the same terminator the ByteStrings
  // test checks on a freshly allocated string.
  EXPECT_EQ(0, bytes[n]);
  EXPECT_EQ(0, bytes[n + 1]);
  std::string out(bytes, n);
  // Frees the string here, so each result is released exactly once. The caller must not use `s`
  // after this call.
  SysFreeString(s);
  return out;
}

// The successful result of an export is the bitmap's name padded with zero bytes to a fixed size.
// Deduvovu uses 20 bytes: the 10 name bytes and then 10 zeros. MakeQrCode uses 128.
std::string Padded(size_t size) {
  std::string s = "TempQr.bmp";
  s.resize(size, '\0');
  return s;
}

// The symbol a bitmap file shows.
Symbol FromBitmap(const std::string& bmp) {
  Symbol s;
  // The width is at offset 18. The pixel bits start at offset 62: a 14-byte file header, a 40-byte
  // info header and an 8-byte palette with two entries.
  s.side = static_cast<int>(U32(bmp, 18));
  // Only dark modules are ORed in below, so every row word must start at zero.
  std::memset(s.rows, 0, sizeof s.rows);
  // Each file row is padded to a multiple of 4 bytes. For example, side 21 gives (21+31)/32*4 = 4
  // bytes per row.
  const size_t rowBytes = (s.side + 31) / 32 * 4;
  for (int k = 0; k < s.side; ++k)
    for (int c = 0; c < s.side; ++c) {
      const uint8_t byte = static_cast<uint8_t>(bmp[62 + k * rowBytes + c / 8]);
      // Bit 0x80 of each byte is the leftmost pixel, and a set bit is dark (palette entry 1). Rows
      // are stored bottom-up, so file row k becomes symbol row side-1-k. Within a row, module c
      // goes to bit c&63 of word c>>6.
      if (byte & (0x80 >> (c % 8))) s.rows[s.side - 1 - k].w[c >> 6] |= uint64_t{1} << (c & 63);
    }
  return s;
}

std::string BitmapOf(const std::string& data, Level level) {
  // The workspace and symbol are shared by every call, so each call overwrites the symbol left by
  // the previous one.
  static Workspace ws;
  static Symbol symbol;
  // Builds the expected bitmap with the library's own encoder at the given level. It returns an
  // empty string when Encode fails.
  if (!Encode(reinterpret_cast<const uint8_t*>(data.data()), data.size(), level, -1, ws, symbol)) return "";
  uint8_t out[kMaxBitmapSize];
  return std::string(reinterpret_cast<char*>(out), BuildBitmap(symbol, out));
}

// Runs each test inside a fresh scratch directory with the default
// configuration file name.
class InScratchDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // The exports write their pictures into the current directory. SetUp remembers the old
    // directory and moves into the scratch one.
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_.path());
    // The configuration name is a setting that outlives each test, and some tests change it.
    // Resetting it to the relative "EnCode.ini" makes every test read that file from its own
    // scratch directory.
    ASSERT_EQ(0, SetQrConFile("EnCode.ini"));
  }
  // TearDown runs before the members are destroyed. The process therefore leaves the scratch
  // directory before dir_ removes it.
  void TearDown() override { std::filesystem::current_path(previous_); }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir_.path())) names.push_back(e.path().filename());
    // Sorting by bytes makes the expected lists independent of directory order. It also puts
    // "TempPdf..." and "TempQr..." before lowercase names such as "data.bin".
    std::sort(names.begin(), names.end());
    return names;
  }

  testing::TempDir dir_;
  std::filesystem::path previous_;
};

// ---- Byte strings.

TEST(ByteStrings, CarryLengthPrefixAndTerminator) {
  // The source holds five bytes, including an embedded zero. The length comes from the count
  // passed in, not from the first zero byte.
  BSTR s = SysAllocStringByteLen("ab\0cd", 5);
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(5u, SysStringByteLen(s));
  uint32_t prefix;
  // The four bytes just before the returned pointer hold the byte length.
  std::memcpy(&prefix, reinterpret_cast<const char*>(s) - 4, 4);
  EXPECT_EQ(5u, prefix);
  EXPECT_EQ(std::string("ab\0cd\0\0", 7), std::string(reinterpret_cast<const char*>(s), 7));
  SysFreeString(s);

  // A null source gives a buffer of three zero bytes. With the two terminator bytes, the first
  // five bytes are all zero.
  BSTR zeroed = SysAllocStringByteLen(nullptr, 3);
  EXPECT_EQ(std::string(5, '\0'), std::string(reinterpret_cast<const char*>(zeroed), 5));
  SysFreeString(zeroed);
  // A null string has length 0, and freeing null is accepted.
  EXPECT_EQ(0u, SysStringByteLen(nullptr));
  SysFreeString(nullptr);
}

// ---- Deduvovu.

TEST_F(InScratchDir, EncodesAFileIntoThreePictures) {
  // The input mixes multibyte UTF-8 text, letters and digits with 200 random bytes from seed 1.
  const std::string data = "车辆购置税 LFV2A21K5E3123456 " + RandomBytes(200, 1);
  WriteFile("data.bin", data);
  EXPECT_EQ(Padded(20), Take(Deduvovu("data.bin")));
  // Exactly the three pictures appear next to the input, and no other file is left.
  EXPECT_EQ((std::vector<std::string>{"TempPdf.emf", "TempPdf.wmf", "TempQr.bmp", "data.bin"}), Files());
  const std::string bmp = ReadFile("TempQr.bmp");
  // The scratch directory has no EnCode.ini here, so the default level M applies, as the NoFile
  // case also shows.
  EXPECT_EQ(BitmapOf(data, Level::M), bmp);
  // Decoding the bitmap's modules with an independent reader must give back the exact input bytes.
  EXPECT_EQ(data, testing::ReadWithZxing(FromBitmap(bmp)).value_or("<unread>"));
}

TEST_F(InScratchDir, FailuresGiveTheEmptyResultAndKeepEarlierPictures) {
  WriteFile("good.bin", "FIRST");
  ASSERT_EQ(Padded(20), Take(Deduvovu("good.bin")));
  const std::string before = ReadFile("TempQr.bmp");
  const std::string emfBefore = ReadFile("TempPdf.emf");

  WriteFile("empty.bin", "");
  WriteFile("huge.bin", RandomBytes(3000, 2));  // fits no version at level M
  for (const char* path : {"missing.bin", "empty.bin", "huge.bin", ""}) {
    // An empty string counts as failure here. Take has already checked that the result is a real,
    // non-null string of length zero.
    EXPECT_EQ("", Take(Deduvovu(path))) << path;
    // After each failure, both earlier pictures must still hold the first call's content.
    EXPECT_EQ(before, ReadFile("TempQr.bmp")) << path;
    EXPECT_EQ(emfBefore, ReadFile("TempPdf.emf")) << path;
  }
  // A null path also yields an empty, non-null byte string.
  EXPECT_EQ("", Take(Deduvovu(nullptr)));
}

// A picture whose name is taken by a directory cannot be written: the
// others still are, the bitmap's failure makes the call fail (its name would
// point at an older picture), and no half-made file is left behind.
TEST_F(InScratchDir, PicturesThatCannotBeWrittenLeaveTheEarlierOnes) {
  WriteFile("first.bin", "FIRST");
  WriteFile("second.bin", "SECOND 2");
  WriteFile("third.bin", "THIRD 333");
  ASSERT_EQ(Padded(20), Take(Deduvovu("first.bin")));

  std::filesystem::remove("TempPdf.wmf");
  // A directory named TempPdf.wmf stops that one picture from being written, yet the call below
  // still succeeds.
  std::filesystem::create_directory("TempPdf.wmf");
  ASSERT_EQ(Padded(20), Take(Deduvovu("second.bin")));
  EXPECT_EQ(BitmapOf("SECOND 2", Level::M), ReadFile("TempQr.bmp"));
  EXPECT_TRUE(std::filesystem::is_directory("TempPdf.wmf"));
  const std::string emf = ReadFile("TempPdf.emf");
  // The new metafile must contain the new bitmap's pixel bits, which start at offset 62. This
  // shows the EMF was rewritten for "SECOND 2".
  EXPECT_NE(std::string::npos, emf.find(BitmapOf("SECOND 2", Level::M).substr(62)));

  std::filesystem::remove("TempQr.bmp");
  // Now the bitmap's own name is blocked by a directory.
  std::filesystem::create_directory("TempQr.bmp");
  EXPECT_EQ("", Take(MakeQrCode("third.bin", "", "")));
  // After the bitmap fails, the EMF still holds the second call's content.
  EXPECT_EQ(emf, ReadFile("TempPdf.emf"));
  // Exactly the six names are present, so no partly written or temporary picture remains.
  EXPECT_EQ((std::vector<std::string>{"TempPdf.emf", "TempPdf.wmf", "TempQr.bmp", "first.bin", "second.bin",
                                      "third.bin"}),
            Files());
}

TEST_F(InScratchDir, EncodesOnlyTheFirst7089Bytes) {
  const std::string digits(7200, '9');
  WriteFile("digits.txt", digits);
  // The file is written after SetUp, so this call reads ECCLevel=7, which selects level L.
  WriteFile("EnCode.ini", "[QR]\nECCLevel=7\n");
  ASSERT_EQ(Padded(20), Take(Deduvovu("digits.txt")));
  // 7089 digits is the numeric capacity of version 40 at level L in the QR standard. Of the 7200
  // digits, only the first 7089 are encoded.
  EXPECT_EQ(BitmapOf(digits.substr(0, 7089), Level::L), ReadFile("TempQr.bmp"));
}

// ---- Configuration.

struct LevelCase {
  // Becomes the suffix of the test name through the lambda in INSTANTIATE_TEST_SUITE_P.
  const char* name;
  const char* ini;  // nullptr: no file
  Level level;
};

class LevelFromConfiguration : public InScratchDir, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelFromConfiguration, SelectsTheLevel) {
  // Without an ini text, no EnCode.ini exists in the scratch directory.
  if (GetParam().ini) WriteFile("EnCode.ini", GetParam().ini);
  const std::string data = "LEVEL TEST 0123456789";
  WriteFile("data.txt", data);
  ASSERT_EQ(Padded(20), Take(Deduvovu("data.txt")));
  EXPECT_EQ(BitmapOf(data, GetParam().level), ReadFile("TempQr.bmp"));
}

// The values map as 7 to L, 15 to M, 25 to Q and 30 to H. A missing file, a missing key or a
// non-numeric value falls back to M. TwentyFive shows that only the [QR] section counts. Thirty
// shows that section and key match case-insensitively, spaces around key and value are trimmed,
// and CRLF endings and ';' lines are accepted.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelFromConfiguration,
    ::testing::Values(LevelCase{"NoFile", nullptr, Level::M},
                      LevelCase{"MissingKey", "[QR]\nOther=7\n", Level::M},
                      LevelCase{"Fifteen", "[QR]\nECCLevel=15\n", Level::M},
                      LevelCase{"Seven", "[QR]\nECCLevel=7\n", Level::L},
                      LevelCase{"TwentyFive", "[SCAN]\nECCLevel=7\n[QR]\nECCLevel=25\n", Level::Q},
                      LevelCase{"Thirty", "; level\r\n[qr]\r\n  eccLevel = 30 \r\n", Level::H},
                      LevelCase{"NotANumber", "[QR]\nECCLevel=high\n", Level::M}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InScratchDir, ConfigurationIsReadOnEveryCall) {
  WriteFile("data.txt", "AGAIN");
  WriteFile("other.ini", "[QR]\nECCLevel=30\n");
  // This test points the setting at an absolute path. The next SetUp resets it.
  ASSERT_EQ(0, SetQrConFile((dir_.path() + "other.ini").c_str()));
  ASSERT_EQ(Padded(20), Take(Deduvovu("data.txt")));
  EXPECT_EQ(BitmapOf("AGAIN", Level::H), ReadFile("TempQr.bmp"));
  // The file is rewritten between two calls, and the second call sees level L. So the
  // configuration is not kept between calls.
  WriteFile("other.ini", "[QR]\nECCLevel=7\n");
  ASSERT_EQ(Padded(20), Take(Deduvovu("data.txt")));
  EXPECT_EQ(BitmapOf("AGAIN", Level::L), ReadFile("TempQr.bmp"));
}

TEST_F(InScratchDir, ConfigurationPathLongerThanItsBufferIsRefused) {
  WriteFile("EnCode.ini", "[QR]\nECCLevel=30\n");
  WriteFile("data.txt", "PATH");
  const std::string tooLong = "/" + std::string(255, 'x');  // 256 bytes: no room for the terminator
  // The refused name leaves the previous one, EnCode.ini, in force.
  EXPECT_EQ(1, SetQrConFile(tooLong.c_str()));
  ASSERT_EQ(Padded(20), Take(Deduvovu("data.txt")));
  EXPECT_EQ(BitmapOf("PATH", Level::H), ReadFile("TempQr.bmp"));  // still EnCode.ini
  // 255 bytes plus the terminator fit. This leaves the setting on a path that does not exist,
  // which the next SetUp replaces.
  EXPECT_EQ(0, SetQrConFile(tooLong.substr(0, 255).c_str()));
}

// ---- MakeQrCode and the bundle.

TEST_F(InScratchDir, ThreeEmptyPathsWriteNothing) {
  // Empty and null paths both count as absent. With nothing to pack, no picture file is created.
  EXPECT_EQ("", Take(MakeQrCode("", "", "")));
  EXPECT_EQ("", Take(MakeQrCode(nullptr, nullptr, nullptr)));
  EXPECT_EQ(std::vector<std::string>{}, Files());
}

TEST_F(InScratchDir, BundleOfThreeFilesReadsBackWithItsTrailer) {
  WriteFile("a.txt", "申报 LFV2A21K5E3");
  WriteFile("b.img", RandomBytes(300, 3));
  WriteFile("c.oth", "other");
  // Level L lets the 18 + 300 + 5 + 8 = 331 bundled bytes fit.
  WriteFile("EnCode.ini", "[QR]\nECCLevel=7\n");
  ASSERT_EQ(Padded(128), Take(MakeQrCode("a.txt", "b.img", "c.oth")));
  const std::string a = ReadFile("a.txt"), b = ReadFile("b.img"), c = ReadFile("c.oth");
  // The trailer holds the third, second and first lengths, each as 16-bit little-endian, then 'N'
  // and 0xFF. Here c gives 05 00 and b (300) gives 2C 01. a is 18 bytes, two three-byte characters
  // and 12 ASCII bytes, so it gives 12 00. High byte 0 is assumed for c and a.
  std::string trailer = {static_cast<char>(c.size()), 0, static_cast<char>(b.size() & 0xFF),
                         static_cast<char>(b.size() >> 8), static_cast<char>(a.size()), 0, 'N', '\xFF'};
  EXPECT_EQ(a + b + c + trailer, testing::ReadWithZxing(FromBitmap(ReadFile("TempQr.bmp"))).value_or(""));
}

struct BundleCase {
  const char* name;
  // The expectFirst, expectSecond and expectThird fields that follow are the byte counts each file
  // should contribute after packing.
  size_t first, second, third;  // file sizes; 0 = no file
  size_t expectFirst, expectSecond, expectThird;
};

class BundlePacking : public InScratchDir, public ::testing::WithParamInterface<BundleCase> {};

TEST_P(BundlePacking, CutsTheFirstAndDropsLaterFilesThatDoNotFit) {
  const BundleCase& c = GetParam();
  // Every file is written, even those of size 0. A size-0 file's name is passed as empty below, so
  // PackBundle skips it.
  const std::string files[3] = {RandomBytes(c.first, 4), RandomBytes(c.second, 5), RandomBytes(c.third, 6)};
  const char* names[3] = {"first", "second", "third"};
  for (int i = 0; i < 3; ++i) WriteFile(names[i], files[i]);
  uint8_t out[kMaxBundleFiles + kBundleTrailerSize];
  const size_t n = PackBundle(c.first ? "first" : "", c.second ? "second" : "", c.third ? "third" : "", out);
  const size_t total = c.expectFirst + c.expectSecond + c.expectThird;
  // PackBundle returns the packed file bytes plus the 8-byte trailer.
  ASSERT_EQ(total + 8, n);
  const std::string packed(reinterpret_cast<char*>(out), n);
  EXPECT_EQ(files[0].substr(0, c.expectFirst) + files[1].substr(0, c.expectSecond) +
                files[2].substr(0, c.expectThird),
            packed.substr(0, total));
  EXPECT_EQ(c.expectThird, U16(packed, total));
  EXPECT_EQ(c.expectSecond, U16(packed, total + 2));
  EXPECT_EQ(c.expectFirst, U16(packed, total + 4));
  EXPECT_EQ("N\xFF", packed.substr(total + 6));
  // What the scanner side makes of it.
  const MessageParts parts = SplitMessage(out, n);
  EXPECT_TRUE(parts.bundle);
  EXPECT_EQ(c.expectFirst, parts.text);
  EXPECT_EQ(c.expectSecond, parts.image);
  EXPECT_EQ(c.expectThird, parts.other);
}

// The first file of 8000 bytes is cut to 7081, which with the trailer makes 7089. After 100 bytes,
// a second file of 6981 would reach 7081 and is dropped, while the third file of 20 still goes in.
// A second file of 6980 reaches 7080 and is kept, and then one more byte for the third is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, BundlePacking,
    ::testing::Values(BundleCase{"FirstOf8000IsCut", 8000, 0, 0, 7081, 0, 0},
                      BundleCase{"FirstCutLeavesNoRoom", 8000, 10, 10, 7081, 0, 0},
                      BundleCase{"SecondOverTheLimitIsDropped", 100, 6981, 20, 100, 0, 20},
                      BundleCase{"SecondJustBelowTheLimit", 100, 6980, 1, 100, 6980, 0},
                      BundleCase{"OnlyTheThird", 0, 0, 33, 0, 0, 33},
                      BundleCase{"AllThree", 5, 6, 7, 5, 6, 7}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InScratchDir, FirstFileOf8000BytesFillsTheInputAndFitsNoVersion) {
  // 7081 bytes and the trailer exceed every symbol: the empty result, no
  // pictures.
  WriteFile("big.txt", std::string(8000, '5'));
  EXPECT_EQ("", Take(MakeQrCode("big.txt", "", "")));
  // Only the input remains, so no picture was written.
  EXPECT_EQ(std::vector<std::string>{"big.txt"}, Files());
}

TEST_F(InScratchDir, FileNamesStartingWithAHighByteAreFiles) {
  const std::string name = "\xE6\x95\xB0\xE6\x8D\xAE.txt";  // a Chinese name in UTF-8
  WriteFile(name, "DATA");
  uint8_t out[kMaxBundleFiles + kBundleTrailerSize];
  // Four data bytes plus the 8-byte trailer show that the file was read.
  EXPECT_EQ(4u + 8u, PackBundle(name.c_str(), "", "", out));
}

// ---- Picture formats.

TEST(BitmapLayout, HeaderPaletteAndRowsAreExact) {
  static Workspace ws;
  static Symbol symbol;
  for (const int want : {1, 2, 7, 40}) {
    // Byte data sized to land on the version at level L.
    const size_t sizes[] = {0, 17, 32, 0, 0, 0, 0, 154, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2953};
    const std::string data = RandomBytes(sizes[want], 7);
    ASSERT_TRUE(Encode(reinterpret_cast<const uint8_t*>(data.data()), data.size(), Level::L, -1, ws, symbol));
    ASSERT_EQ(want, symbol.version);
    uint8_t out[kMaxBitmapSize];
    const std::string bmp(reinterpret_cast<char*>(out), BuildBitmap(symbol, out));
    // For example, version 7 gives side 45, 8 bytes per row and a file of 62 + 8*45 = 422 bytes.
    const uint32_t side = 4 * want + 17;
    const uint32_t rowBytes = (side + 31) / 32 * 4;
    ASSERT_EQ(62 + rowBytes * side, bmp.size());
    EXPECT_EQ("BM", bmp.substr(0, 2));
    EXPECT_EQ(bmp.size(), U32(bmp, 2));
    EXPECT_EQ(0u, U32(bmp, 6));  // reserved words
    EXPECT_EQ(62u, U32(bmp, 10));
    EXPECT_EQ(40u, U32(bmp, 14));
    EXPECT_EQ(side, U32(bmp, 18));
    EXPECT_EQ(side, U32(bmp, 22));  // positive: bottom-up
    EXPECT_EQ(1u, U16(bmp, 26));
    EXPECT_EQ(1u, U16(bmp, 28));
    EXPECT_EQ(0u, U32(bmp, 30));
    EXPECT_EQ(rowBytes * side, U32(bmp, 34));
    EXPECT_EQ(0u, U32(bmp, 38));
    EXPECT_EQ(0u, U32(bmp, 42));
    EXPECT_EQ(2u, U32(bmp, 46));
    EXPECT_EQ(0u, U32(bmp, 50));
    // Palette entry 0 is white and entry 1 is black, so a set bit means a dark module.
    EXPECT_EQ(std::string("\xFF\xFF\xFF\0\0\0\0\0", 8), bmp.substr(54, 8));
    for (uint32_t k = 0; k < side; ++k)
      for (uint32_t bit = 0; bit < rowBytes * 8; ++bit) {
        const bool set = static_cast<uint8_t>(bmp[62 + k * rowBytes + bit / 8]) & (0x80 >> (bit % 8));
        // Padding bits beyond `side` must be zero.
        const bool dark = bit < side && symbol.Dark(static_cast<int>(side - 1 - k), static_cast<int>(bit));
        ASSERT_EQ(dark, set) << "version " << want << " file row " << k << " bit " << bit;
      }
  }
}

TEST_F(InScratchDir, MetafilesCarryTheBitmapInTheirRecords) {
  WriteFile("data.txt", "METAFILE 12345");
  ASSERT_EQ(Padded(20), Take(Deduvovu("data.txt")));
  const std::string bmp = ReadFile("TempQr.bmp");
  const uint32_t side = U32(bmp, 18);
  // Drops the 14-byte file header, leaving what the metafile records embed.
  const std::string dib = bmp.substr(14);  // info header, palette, bits

  const std::string emf = ReadFile("TempPdf.emf");
  ASSERT_GE(emf.size(), 108u);
  EXPECT_EQ(1u, U32(emf, 0));
  // Checks the EMF header signature, version 0x10000, total size and a record count of 3.
  EXPECT_EQ(0x464D4520u, U32(emf, 40));
  EXPECT_EQ(0x10000u, U32(emf, 44));
  EXPECT_EQ(emf.size(), U32(emf, 48));
  EXPECT_EQ(3u, U32(emf, 52));
  // The frame maps side pixels with 508 mm per 1920 pixels across and 286 mm per 1080 down,
  // truncated. For side 21 this gives 555 and 556 hundredths of a millimetre.
  EXPECT_EQ(side * 508 * 100 / 1920, U32(emf, 32));  // frame in 0.01 mm
  EXPECT_EQ(side * 286 * 100 / 1080, U32(emf, 36));
  const uint32_t descChars = U32(emf, 60), descAt = U32(emf, 64);
  // The description is seven UTF-16 characters: "EMF_1" followed by two zero characters.
  EXPECT_EQ(std::string("E\0M\0F\0_\0" "1\0\0\0\0\0", 14), emf.substr(descAt, descChars * 2));
  // Walk the records: header, stretch-DIB, end.
  std::vector<uint32_t> types;
  size_t at = 0;
  while (at + 8 <= emf.size()) {
    types.push_back(U32(emf, at));
    const uint32_t size = U32(emf, at + 4);
    ASSERT_TRUE(size >= 8 && size % 4 == 0) << size;
    // Type 81 is the stretch-DIB record. Its source extents are at 40 and 44, the raster operation
    // (SRCCOPY) at 68, and the destination extents at 72 and 76.
    if (types.back() == 81) {
      EXPECT_EQ(side, U32(emf, at + 40));
      EXPECT_EQ(side, U32(emf, at + 44));
      EXPECT_EQ(0x00CC0020u, U32(emf, at + 68));
      EXPECT_EQ(side, U32(emf, at + 72));
      EXPECT_EQ(side, U32(emf, at + 76));
      const uint32_t offBmi = U32(emf, at + 48), cbBmi = U32(emf, at + 52);
      const uint32_t offBits = U32(emf, at + 56), cbBits = U32(emf, at + 60);
      // The record's header-and-palette part and its bits part, joined, must equal the bitmap
      // without its file header.
      EXPECT_EQ(dib, emf.substr(at + offBmi, cbBmi) + emf.substr(at + offBits, cbBits));
    }
    at += size;
  }
  // The records must tile the file exactly, with nothing left over.
  EXPECT_EQ(emf.size(), at);
  EXPECT_EQ((std::vector<uint32_t>{1, 81, 14}), types);

  const std::string wmf = ReadFile("TempPdf.wmf");
  // A memory metafile with a 9-word header, version 0x0300.
  EXPECT_EQ(std::string("\x01\x00\x09\x00\x00\x03", 6), wmf.substr(0, 6));
  // Offset 6 holds the file size in 16-bit words.
  EXPECT_EQ(wmf.size() / 2, U32(wmf, 6));
  std::vector<uint32_t> functions;
  uint32_t largest = 0;
  at = 18;
  while (at + 6 <= wmf.size()) {
    const uint32_t words = U32(wmf, at);
    // Each record holds its size in words at 0 and its function at 4. 0x0F43 is the stretch-DIB
    // record, and function 0 ends the file.
    functions.push_back(U16(wmf, at + 4));
    ASSERT_GE(words, 3u);
    largest = std::max(largest, words);
    if (functions.back() == 0x0F43) {
      EXPECT_EQ(0x00CC0020u, U32(wmf, at + 6));
      // Two height/width pairs, at 12/14 and 20/22, both of which must equal side.
      for (size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(side, U16(wmf, at + 12 + 8 * k));      // height
        EXPECT_EQ(side, U16(wmf, at + 14 + 8 * k));      // width
      }
      // The embedded bitmap follows the 28 bytes of the record's header and parameters.
      EXPECT_EQ(dib, wmf.substr(at + 28, words * 2 - 28));
    }
    at += words * 2;
  }
  EXPECT_EQ(wmf.size(), at);
  // Offset 12 of the header holds the largest record size, in words.
  EXPECT_EQ(largest, U32(wmf, 12));
  EXPECT_EQ((std::vector<uint32_t>{0x0F43, 0}), functions);
}

// zbarimg opens pictures through ImageMagick: exit status 1 means the file
// could not be read as a picture at all (4: read, but no symbol found in a
// picture without quiet zone).
int ZbarStatus(const std::string& path) {
  // The path is wrapped in single quotes and the output discarded. The result is -1 when zbarimg
  // did not exit normally.
  const int status = std::system(("zbarimg --quiet '" + path + "' >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(InScratchDir, StandardReaderOpensTheOldStyleMetafile) {
  WriteFile("data.txt", "OPEN ME");
  ASSERT_EQ(Padded(20), Take(Deduvovu("data.txt")));
  // Any status but 1 means the metafile was read as a picture. Status 4, no symbol found, still
  // passes.
  EXPECT_NE(1, ZbarStatus("TempPdf.wmf"));
  const std::string wmf = ReadFile("TempPdf.wmf");
  // The same file cut to 24 bytes must fail to open.
  WriteFile("broken.wmf", wmf.substr(0, 24));
  EXPECT_EQ(1, ZbarStatus("broken.wmf"));
}

}  // namespace
}  // namespace deduvovu
