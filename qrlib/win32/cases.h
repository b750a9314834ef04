// The encoding cases that the POSIX build (reference writer) and the Windows
// DLL (host) both run: the same input files and levels, so the two
// "TempQr.bmp" must be equal byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace deduvovu::wine {

enum class Call { Deduvovu, MakeQrCode };

struct Content {
  enum Kind { None, Text, Random, Outside, Missing } kind;
  const char* text;  // Text
  size_t size;       // Random, Outside
  uint32_t seed;     // Random
};

struct EncodingCase {
  const char* name;   // stem of the input files and of the expected bitmap
  Call call;
  const char* level;  // "ECCLevel" in the configuration; nullptr leaves the key out
  Content parts[3];   // Deduvovu takes only the first
  bool fits;          // false: the empty result, and the earlier bitmap stays
};

constexpr Content kNone{Content::None, nullptr, 0, 0};
constexpr Content kMissing{Content::Missing, nullptr, 0, 0};
constexpr Content Text(const char* text) { return {Content::Text, text, 0, 0}; }
constexpr Content Random(size_t size, uint32_t seed) { return {Content::Random, nullptr, size, seed}; }
// Lower-case letters and punctuation only: byte mode all the way.
constexpr Content Outside(size_t size) { return {Content::Outside, nullptr, size, 0}; }

// "车购税 2026 NO.12345678901234" in GBK: byte, numeric and alphanumeric runs.
constexpr char kGbkText[] = "\xB3\xB5\xB9\xBA\xCB\xB0 2026 NO.12345678901234";

constexpr EncodingCase kCases[] = {
    {"alnum_l", Call::Deduvovu, "7", {Text("ABC123"), kNone, kNone}, true},
    {"alnum_m", Call::Deduvovu, "15", {Text("ABC123"), kNone, kNone}, true},
    {"alnum_q", Call::Deduvovu, "25", {Text("ABC123"), kNone, kNone}, true},
    {"alnum_h", Call::Deduvovu, "30", {Text("ABC123"), kNone, kNone}, true},
    {"gbk_default_level", Call::Deduvovu, nullptr, {Text(kGbkText), kNone, kNone}, true},
    {"random_1000_l", Call::Deduvovu, "7", {Random(1000, 1), kNone, kNone}, true},
    {"largest_l", Call::Deduvovu, "7", {Outside(2953), kNone, kNone}, true},
    {"too_large_l", Call::Deduvovu, "7", {Outside(2954), kNone, kNone}, false},
    {"missing_file", Call::Deduvovu, "15", {kMissing, kNone, kNone}, false},
    {"bundle_q",
     Call::MakeQrCode,
     "25",
     {Text("VIN LSVAU2180N2183294"), Random(300, 2), Random(40, 3)},
     true},
    {"bundle_without_image",
     Call::MakeQrCode,
     "30",
     {Text(kGbkText), kNone, Random(100, 4)},
     true},
    {"bundle_empty", Call::MakeQrCode, "15", {kNone, kNone, kNone}, false},
};

// Result lengths of the two encoding calls on success.
constexpr unsigned kDeduvovuResultSize = 20;
constexpr unsigned kMakeQrCodeResultSize = 128;

inline std::string Bytes(const Content& c) {
  switch (c.kind) {
    case Content::Text:
      return c.text;
    case Content::Random: {
      std::string out(c.size, '\0');
      uint32_t x = c.seed * 2654435761u + 1;
      for (char& b : out) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<char>(x >> 24);
      }
      return out;
    }
    case Content::Outside: {
      static const char kOutside[] = "abcdefghijklmnopqrstuvwxyz!#&()";
      std::string out(c.size, '\0');
      for (size_t i = 0; i < c.size; ++i) out[i] = kOutside[i % (sizeof kOutside - 1)];
      return out;
    }
    default:
      return {};
  }
}

// Input file name of part i (0..2) of a case; "" when the part has no file.
inline std::string PartFile(const EncodingCase& c, int i) {
  if (c.parts[i].kind == Content::None) return {};
  return std::string(c.name) + "." + std::to_string(i + 1);
}

inline std::string Configuration(const EncodingCase& c) {
  return c.level ? std::string("[QR]\r\nECCLevel=") + c.level + "\r\n" : std::string("[QR]\r\n");
}

}  // namespace deduvovu::wine
