// Test helpers: standard readers and an independent encoder to check our
// symbols against, plus a scratch directory.
#pragma once

#include <optional>
#include <string>

#include "qrlib/src/encoder.h"

namespace deduvovu::testing {

// Decodes the symbol (drawn with a quiet zone) with ZXing-cpp; the raw bytes.
std::optional<std::string> ReadWithZxing(const Symbol& symbol);

// Writes the symbol as a PGM picture and reads it with zbarimg.
std::optional<std::string> ReadWithZbar(const Symbol& symbol, const std::string& dir);

// The same segments, version and mask through the independent encoder;
// true when every module agrees.
bool MatchesReferenceEncoder(const std::string& data, const Symbol& symbol, std::string* why);

// The version the independent encoder gives our segments of the data, 0
// when they fit none.
int ReferenceVersion(const std::string& data, Level level);

// A fresh directory under the system temporary directory, removed on
// destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }  // ends with '/'
  std::string File(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

// n bytes from a generator with a fixed seed.
std::string RandomBytes(size_t n, unsigned seed);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);

}  // namespace deduvovu::testing
