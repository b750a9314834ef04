// One full CG01 call per iteration: request file, request package, the real
// Doderi, HTTP over loopback to taxsandbox, answer files, response walk and
// the halls reader. The login happens before measuring.
//
// Reports the median and the 99th percentile per call and calls per second
// over 1,000 sequential calls.
#include "exchange/ServiceCall.h"
#include "exchange/VO3Dezo.h"
#include "exchange/testing/SandboxProcess.h"
#include "exchange/testing/SeedIdentities.h"
#include "store/AppDirectory.h"
#include "store/util/TextFile.h"

#include <QDomDocument>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// The dealer identifier is built once, as UTF-8, from the seed identity's nsrsbh, and every call
// below uses it.
const QString kDealer = QString::fromUtf8(vpt::seed::kFullProcessDealer.nsrsbh);

// The reader accepts an answer only when it parses as XML and the root's first child element has a
// child element of its own. A file that fails to parse, or that holds an empty list, returns
// false.
bool ReadHalls(const QString &file)
{
    QDomDocument document;
    if (!document.setContent(vpt::ReadFileBytes(file)))
        return false;
    return !document.documentElement().firstChildElement().firstChildElement().isNull();
}

void BM_Cg01ServiceCall(benchmark::State &state)
{
    // Both directories are declared before the sandbox, so they are destroyed after it. The
    // sandbox's data folder therefore stays in place until the process has been shut down.
    QTemporaryDir appDir, data;
    vpt::setAppDirectory(appDir.path());
    vpt::harness::SandboxProcess sandbox;
    if (!sandbox.start(QStringLiteral(TAXSANDBOX_PATH), data.path())
        || !vpt::harness::WriteComponentConfig(vpt::appDirectory(), sandbox.url())) {
        state.SkipWithError("taxsandbox did not start");
        return;
    }
    // The instance is installed before the first step and released only after the loop, so every
    // timed call uses the same one.
    vpt::VO3Dezo::ReplaceInstance(QStringLiteral(DODERI_PATH));

    vpt::ServiceStep step = vpt::harness::HallDownloadStep(kDealer);
    step.waitText.clear();
    // This untimed call must succeed. Otherwise the benchmark is skipped instead of timing calls
    // on a session that is not set up.
    if (!vpt::RunServiceStep(step, ReadHalls)) {   // logs in
        state.SkipWithError("the first call failed");
        return;
    }

    std::vector<double> micros;
    // max_iterations is 1000 here because of Iterations(1000), so push_back never reallocates
    // during the loop.
    micros.reserve(size_t(state.max_iterations));
    const auto loopBegin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        const bool ok = vpt::RunServiceStep(step, ReadHalls);
        const auto end = std::chrono::steady_clock::now();
        if (!ok) {
            state.SkipWithError("a call failed");
            break;
        }
        const double us = std::chrono::duration<double, std::micro>(end - begin).count();
        micros.push_back(us);
        // With UseManualTime the reported time is this value in seconds. For example, a 2,500 us
        // call is reported as 0.0025.
        state.SetIterationTime(us / 1e6);
    }
    // This span covers the whole loop, including the bookkeeping between calls. As a result,
    // calls_per_s can be a little lower than 1e6 divided by the mean call time.
    const double loopSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - loopBegin).count();
    vpt::VO3Dezo::ReleaseInstance();
    // The vector is empty when the first timed call failed, and then no counters are set.
    if (micros.empty())
        return;
    std::sort(micros.begin(), micros.end());
    // For 1,000 samples the index is 500, which is the upper of the two middle values.
    state.counters["median_us"] = micros[micros.size() / 2];
    // For 1,000 samples, 1000 * 99 / 100 = 990. The min keeps the index in range for very small
    // counts; for one sample it gives index 0.
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.counters["calls_per_s"] = double(micros.size()) / loopSeconds;
}

BENCHMARK(BM_Cg01ServiceCall)->Iterations(1000)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
