// Writes the inputs of every encoding case and the bitmap this build makes
// of them into one folder, for the Windows host to compare against.
//   deduvovu_reference <folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "qrlib/Deduvovu.h"
#include "qrlib/win32/cases.h"

namespace fs = std::filesystem;
using namespace deduvovu::wine;

namespace {

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs one case in `work`; false when the result is not what the case says.
bool Run(const EncodingCase& c, const fs::path& folder, const fs::path& work) {
  std::string paths[3];
  for (int i = 0; i < 3; ++i) {
    const std::string name = PartFile(c, i);
    if (name.empty()) continue;
    paths[i] = (folder / name).string();
    if (c.parts[i].kind != Content::Missing) Write(paths[i], Bytes(c.parts[i]));
  }
  const fs::path ini = folder / (std::string(c.name) + ".ini");
  Write(ini, Configuration(c));
  if (SetQrConFile(ini.c_str()) != 0) return false;

  fs::remove(work / "TempQr.bmp");
  const BSTR result = c.call == Call::Deduvovu
                          ? Deduvovu(paths[0].c_str())
                          : MakeQrCode(paths[0].c_str(), paths[1].c_str(), paths[2].c_str());
  const unsigned length = SysStringByteLen(result);
  SysFreeString(result);
  const unsigned expected = !c.fits ? 0 : c.call == Call::Deduvovu ? kDeduvovuResultSize : kMakeQrCodeResultSize;
  if (length != expected) {
    std::fprintf(stderr, "%s: result of %u bytes, expected %u\n", c.name, length, expected);
    return false;
  }
  if (c.fits != fs::exists(work / "TempQr.bmp")) {
    std::fprintf(stderr, "%s: bitmap %s\n", c.name, c.fits ? "missing" : "written");
    return false;
  }
  if (c.fits) fs::copy_file(work / "TempQr.bmp", folder / (std::string(c.name) + ".bmp"),
                            fs::copy_options::overwrite_existing);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const fs::path folder = fs::absolute(argv[1]);
  const fs::path work = folder / "work";
  fs::create_directories(work);
  fs::current_path(work);  // the pictures go to the current directory
  int failed = 0;
  for (const EncodingCase& c : kCases) failed += Run(c, folder, work) ? 0 : 1;
  fs::current_path(folder);
  fs::remove_all(work);
  return failed ? 1 : 0;
}
