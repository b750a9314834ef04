// Time per symbol of our encoder and three open encoders on the same inputs,
// all at the same level with automatic mask choice. After the runs a table
// gives each median (CPU time per symbol) and our ratio to the fastest of
// the others.
//
//   bench_qrlib                      the comparison
//   bench_qrlib --once=<encoder>[,<input>]
//                                    one encode (default v40-L) for callgrind;
//                                    see callgrind.sh
#include <benchmark/benchmark.h>

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <qrcodegen.hpp>
#include <qrencode.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "qrlib/src/encoder.h"

namespace {

using deduvovu::Level;

struct Input {
  std::string name;
  std::string data;
  Level level;
};

// Random bytes outside the alphanumeric set, so that every encoder makes one
// byte segment and lands on the same version.
std::string ByteData(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(0x80 + rng() % 0x80);
  return s;
}

deduvovu::Workspace g_workspace;
deduvovu::Symbol g_symbol;

int OurVersion(const std::string& data, Level level) {
  const auto* p = reinterpret_cast<const uint8_t*>(data.data());
  const size_t count = deduvovu::SplitSegments(p, data.size(), g_workspace.segments);
  return deduvovu::ChooseVersion(g_workspace.segments, count, level);
}

// The longest byte data that still fits the version.
std::string SizedFor(int version, Level level, unsigned seed) {
  const std::string all = ByteData(3000, seed);
  size_t n = 1;
  while (n < all.size() && OurVersion(all.substr(0, n + 1), level) != 0 &&
         OurVersion(all.substr(0, n + 1), level) <= version)
    ++n;
  return all.substr(0, n);
}

// Chinese text in GBK with plate numbers, amounts and codes between.
std::string MixedText(size_t n) {
  std::mt19937 rng(42);
  std::string s;
  while (s.size() < n) {
    for (int i = 1 + rng() % 6; i > 0; --i) {
      s += static_cast<char>(0xB0 + rng() % 0x48);
      s += static_cast<char>(0xA1 + rng() % 0x5E);
    }
    for (int i = rng() % 14; i > 0; --i) s += static_cast<char>('0' + rng() % 10);
    for (int i = rng() % 10; i > 0; --i) s += static_cast<char>('A' + rng() % 26);
  }
  s.resize(n);
  return s;
}

const std::vector<Input>& Inputs() {
  static const std::vector<Input> inputs = [] {
    std::vector<Input> v;
    for (Level level : {Level::L, Level::M})
      for (int version : {1, 10, 25, 40}) {
        std::string name = "v";
        name += std::to_string(version);
        name += level == Level::L ? "-L" : "-M";
        v.push_back({name, SizedFor(version, level, static_cast<unsigned>(version)), level});
      }
    v.push_back({"mixed1500-M", MixedText(1500), Level::M});
    return v;
  }();
  return inputs;
}

// ---- The four encoders; each returns the symbol side so nothing is elided.

int EncodeOurs(const std::string& data, Level level) {
  if (!deduvovu::Encode(reinterpret_cast<const uint8_t*>(data.data()), data.size(), level, -1, g_workspace,
                        g_symbol))
    std::abort();
  return g_symbol.side;
}

int EncodeQrencode(const std::string& data, Level level) {
  const QRecLevel l = level == Level::L ? QR_ECLEVEL_L : QR_ECLEVEL_M;
  // Its own mode choice for text; plain data as 8-bit.
  QRcode* code = data.find('\0') == std::string::npos
                     ? QRcode_encodeString(data.c_str(), 0, l, QR_MODE_8, 1)
                     : QRcode_encodeData(static_cast<int>(data.size()),
                                         reinterpret_cast<const unsigned char*>(data.data()), 0, l);
  if (!code) std::abort();
  const int side = code->width;
  QRcode_free(code);
  return side;
}

int EncodeQrcodegen(const std::string& data, Level level) {
  const auto ecc = level == Level::L ? qrcodegen::QrCode::Ecc::LOW : qrcodegen::QrCode::Ecc::MEDIUM;
  const std::vector<qrcodegen::QrSegment> segs{
      qrcodegen::QrSegment::makeBytes(std::vector<uint8_t>(data.begin(), data.end()))};
  const qrcodegen::QrCode code = qrcodegen::QrCode::encodeSegments(segs, ecc, 1, 40, -1, false);
  return code.getSize();
}

int EncodeZxing(const std::string& data, Level level) {
  std::wstring text(data.size(), L'\0');
  for (size_t i = 0; i < data.size(); ++i) text[i] = static_cast<uint8_t>(data[i]);  // Latin-1: byte for byte
  const ZXing::BitMatrix m = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                 .setEccLevel(level == Level::L ? 1 : 4)
                                 .setMargin(0)
                                 .encode(text, 0, 0);
  return m.width();
}

using Encoder = int (*)(const std::string&, Level);
const std::map<std::string, Encoder> kEncoders = {
    {"ours", EncodeOurs}, {"qrencode", EncodeQrencode}, {"qrcodegen", EncodeQrcodegen}, {"zxing", EncodeZxing}};

void Run(benchmark::State& state, Encoder encode, const Input* input) {
  for (auto _ : state) benchmark::DoNotOptimize(encode(input->data, input->level));
  state.SetLabel(std::to_string(input->data.size()) + " bytes");
}

// Collects the medians and prints the comparison table at the end.
class TableReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      if (r.aggregate_name != "median") continue;
      const std::string name = r.run_name.function_name;  // "<encoder>/<input>"
      const size_t slash = name.find('/');
      // CPU time: the build machine is shared, and wall time counts the others.
      medians_[name.substr(slash + 1)][name.substr(0, slash)] = r.GetAdjustedCPUTime();  // us
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\n| input | bytes | ours (us) | qrencode (us) | qrcodegen (us) | zxing (us) | ours / fastest peer |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (const Input& in : Inputs()) {
      auto& row = medians_[in.name];
      double fastest = 0;
      for (const char* peer : {"qrencode", "qrcodegen", "zxing"})
        if (row.count(peer) && (fastest == 0 || row[peer] < fastest)) fastest = row[peer];
      std::printf("| %s | %zu | %.1f | %.1f | %.1f | %.1f | %.2f |\n", in.name.c_str(), in.data.size(), row["ours"],
                  row["qrencode"], row["qrcodegen"], row["zxing"], fastest > 0 ? row["ours"] / fastest : 0.0);
    }
  }

 private:
  std::map<std::string, std::map<std::string, double>> medians_;
};

// One encode for instruction counting; callgrind collects inside this only.
extern "C" __attribute__((noinline)) int bench_qrlib_encode_once(Encoder encode, const Input* input) {
  return encode(input->data, input->level);
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--once=", 7) == 0) {
      const std::string arg = argv[i] + 7;  // encoder[,input]
      const size_t comma = arg.find(',');
      const auto it = kEncoders.find(arg.substr(0, comma));
      const std::string inputName = comma == std::string::npos ? "v40-L" : arg.substr(comma + 1);
      const Input* input = nullptr;
      for (const Input& in : Inputs())
        if (in.name == inputName) input = &in;
      if (it == kEncoders.end() || !input) return 2;
      it->second(input->data, input->level);  // warm: static tables, lazy symbols
      std::printf("side %d\n", bench_qrlib_encode_once(it->second, input));
      return 0;
    }

  for (const char* name : {"ours", "qrencode", "qrcodegen", "zxing"})
    for (const Input& in : Inputs()) {
      // Every encoder must make the symbol ours makes, or the rows compare
      // different work.
      const int side = kEncoders.at(name)(in.data, in.level);
      if (std::string(name) != "ours" && in.name != "mixed1500-M" && side != EncodeOurs(in.data, in.level)) {
        std::fprintf(stderr, "%s makes side %d for %s\n", name, side, in.name.c_str());
        return 1;
      }
      benchmark::RegisterBenchmark((std::string(name) + "/" + in.name).c_str(), Run, kEncoders.at(name), &in)
          ->Repetitions(9)
          ->ReportAggregatesOnly(true)
          ->Unit(benchmark::kMicrosecond);
    }
  benchmark::Initialize(&argc, argv);
  TableReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
