// The whole new-car walk of a dealer through the declaration window, one
// vehicle per iteration: identity verification, vehicle lookup, tax
// calculation, save and filing, each through the window's handlers with the
// real exchange (the component call off the user-interface thread), the real
// Doderi, HTTP over loopback to taxsandbox and the local SQLite store. No
// dialog is shown (the silent dialog service). Opening the window is not
// measured; the server's login happens before.
//
// Reports the median and the 99th percentile of the walk and of each step
// over 100 walks (the seed's domestic vehicles are each declared once).
#include "app/session/SessionContext.h"
#include "declare/window/Tfrm_Cgssb_Zcsb.h"
#include "exchange/VO3Dezo.h"
#include "exchange/testing/SandboxProcess.h"
#include "exchange/testing/SeedIdentities.h"
#include "store/AppDirectory.h"
#include "store/db/Database.h"
#include "store/dict/DdUtil.h"
#include "store/services/Clock.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// Used as the iteration count; the seed must hold at least this many vehicles, since each walk
// declares a different one.
constexpr int kWalks = 100;
// Passed to the sandbox as its current day, matching the fixed clock set for the program.
const QString kDay = QStringLiteral("2026-03-15");

void Run(const QString &statement)
{
    vpt::SqlQuery query;
    vpt::RunSql(statement, query, false);
}

// The seed's domestic vehicles that no exemption applies to.
QStringList DomesticVehicles(const QString &dataFolder)
{
    // Reads the sandbox's own database read-only under a separate connection name, so the
    // program's default connection is untouched.
    QStringList vins;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("seed"));
        db.setDatabaseName(dataFolder + QStringLiteral("/taxsandbox.db"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            query.exec(QStringLiteral("SELECT clsbdm FROM vehicles WHERE cdsx = '1' AND mszg = '' ORDER BY clsbdm"));
            while (query.next())
                vins << query.value(0).toString();
        }
    }
    // The database handle and query were destroyed with the block above, so the named connection
    // is no longer in use when it is removed.
    QSqlDatabase::removeDatabase(QStringLiteral("seed"));
    return vins;
}

// A dealer's session with its default hall, agent, handler and invoice code.
void LogInAsDealer()
{
    // Must run after the connection string is set, since its inserts go into the local store. The
    // rows marked '1' or 'Y' are the defaults the window picks up.
    vpt::SessionContext &s = vpt::session();
    s.NSRSF = QStringLiteral("2");
    s.NSRSBH = s.SFZJHM = QString::fromLatin1(vpt::seed::kFullProcessDealer.nsrsbh);
    s.NSRMC = QString::fromUtf8(vpt::seed::kFullProcessDealer.nsrmc);
    s.DJXH = QString::fromLatin1(vpt::seed::kFullProcessDealer.djxh);
    s.PeriodStart = QStringLiteral("20260301");
    s.PeriodEnd = QStringLiteral("20260331");
    s.swjgdm = QStringLiteral("11101050000");
    s.sjrydm = QStringLiteral("11101050001");
    s.swjgmc = QStringLiteral("北京市朝阳区税务局第一税务所");
    const QString dealer = vpt::SqlQuote(s.NSRSBH);
    Run(QStringLiteral("Insert into cgs_bsfwt (swjgdm, swjgmc, sjrydm, mrbs) values ('11101050000', %1, '11101050001', '1')")
            .arg(vpt::SqlQuote(s.swjgmc)));
    Run(QStringLiteral("Insert into cgs_dlrxxb (nsrsbh, dlrmc, dlrdz, mrbz) values (%1, %2, '北京市朝阳区望京路1号', 'Y')")
            .arg(dealer, vpt::SqlQuote(s.NSRMC)));
    Run(QStringLiteral("Insert into cgs_jbrxxb (nsrsbh, jbr, sfzjdm, sfzjhm, dh, mrbs) values (%1, '李明', '201', "
                       "'110101198501011111', '010-88886666', '1')")
            .arg(dealer));
    Run(QStringLiteral("Insert into cgs_fpdm (nsrsbh, fpdm) values (%1, '011002600111')").arg(dealer));
}

template <class T>
T *Control(QWidget *window, const char *name)
{
    // Finds a child by object name and returns nullptr if none matches.
    return window->findChild<T *>(QString::fromLatin1(name));
}

// Prepares an app folder with the shipped config, a SQLite store, a fixed clock and a sandbox that
// shares the clock's day, then logs in as a dealer. Each iteration opens a fresh window, fills in
// the identity untimed, then times the five handlers in order.
void BM_NewCarWalk(benchmark::State &state)
{
    QTemporaryDir appDir, data;
    vpt::setAppDirectory(appDir.path());
    QDir(appDir.path()).mkpath(QStringLiteral("Config"));
    const QDir shipped(QStringLiteral(VPT_SOURCE_CONFIG));
    for (const QString &name : shipped.entryList(QDir::Files))
        QFile::copy(shipped.filePath(name), appDir.filePath(QStringLiteral("Config/") + name));
    // Called after the config files are copied into the new app folder.
    vpt::ResetDdUtil();
    vpt::SetConnectionString(QStringLiteral("DRIVER=QSQLITE;DATABASE=") + appDir.filePath(QStringLiteral("Data/bench.db")));
    vpt::setClock(std::make_unique<vpt::FixedClock>(QDateTime(QDate(2026, 3, 15), QTime(9, 30))));
    vpt::harness::SandboxProcess sandbox;
    if (!sandbox.start(QStringLiteral(TAXSANDBOX_PATH), data.path(), {QStringLiteral("--today"), kDay})
        || !vpt::harness::WriteComponentConfig(vpt::appDirectory(), sandbox.url())) {
        state.SkipWithError("taxsandbox did not start");
        return;
    }
    vpt::VO3Dezo::ReplaceInstance(QStringLiteral(DODERI_PATH));
    LogInAsDealer();
    const QStringList vins = DomesticVehicles(data.path());
    // Skips instead of reusing a vehicle, because each seed vehicle can be declared only once.
    if (vins.size() < kWalks) {
        state.SkipWithError("the seed has too few domestic vehicles");
        return;
    }

    // Steps doubles as the count. The at array holds one more point than there are steps, so step
    // s lasts from at[s] to at[s+1], and the whole walk lasts from at[Verify] to at[Steps].
    enum Step { Verify, Lookup, Calculate, Save, File, Steps };
    std::array<std::vector<double>, Steps> steps;
    std::vector<double> walks;
    int walk = 0;
    for (auto _ : state) {
        // Creating the window and filling the identity fields are kept out of the timing.
        state.PauseTiming();
        auto *window = new vpt::Tfrm_Cgssb_Zcsb;
        window->setFullProcessFlag(QStringLiteral("N"));
        window->show();
        auto *idType = Control<QComboBox>(window, "cbb_IDType");
        idType->setCurrentIndex(idType->findText(QStringLiteral("居民身份证")));
        window->cbb_IDTypeChange();
        Control<QLineEdit>(window, "edt_IDNum")->setText(QString::fromLatin1(vpt::seed::kRegisteredPerson.sfzjhm));
        Control<QLineEdit>(window, "edt_Nsrmc")->setText(QString::fromUtf8(vpt::seed::kRegisteredPerson.xm));
        // The window's first layout and paint belong to opening it.
        QCoreApplication::processEvents();
        state.ResumeTiming();

        std::array<Clock::time_point, Steps + 1> at;
        at[Verify] = Clock::now();
        window->btn_QueryClick();
        at[Lookup] = Clock::now();
        Control<QLineEdit>(window, "edt_Clsbdm")->setText(vins[walk]);
        window->btn_TjshClick();
        at[Calculate] = Clock::now();
        // A price the minimum taxable price does not question.
        const QString minimum = Control<QLineEdit>(window, "edt_Zdjsjg")->text();
        // A distinct invoice number per walk, eight digits zero-padded: walk 0 gives 00000001,
        // walk 41 gives 00000042.
        Control<QLineEdit>(window, "edt_Fphm")->setText(QStringLiteral("%1").arg(walk + 1, 8, 10, QLatin1Char('0')));
        // Uses the shown minimum when it parses above zero, and otherwise falls back to 150000.00.
        Control<QLineEdit>(window, "edt_Bhsjg")->setText(minimum.toDouble() > 0 ? minimum : QStringLiteral("150000.00"));
        window->btn_JsClick();
        at[Save] = Clock::now();
        window->btn_SaveClick();
        at[File] = Clock::now();
        window->btn_SbClick();
        at[Steps] = Clock::now();

        state.PauseTiming();
        const bool filed = window->filed();
        window->close();
        // Delivers the deferred deletions queued by closing before the next walk, untimed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
        // An unfiled walk stops the run, so the counters come only from walks that completed.
        if (!filed) {
            state.SkipWithError(("walk " + std::to_string(walk) + " was not filed").c_str());
            break;
        }
        for (int s = Verify; s < Steps; ++s)
            steps[s].push_back(std::chrono::duration<double, std::milli>(at[s + 1] - at[s]).count());
        walks.push_back(std::chrono::duration<double, std::milli>(at[Steps] - at[Verify]).count());
        ++walk;
    }
    vpt::VO3Dezo::ReleaseInstance();
    vpt::CloseDatabases();
    if (walks.empty())
        return;
    // Sorts a copy and takes index size*p/100, clamped to the last element. With 100 walks, p 50
    // gives index 50 and p 99 gives index 99, the slowest; with a single walk both give index 0.
    auto percentile = [](std::vector<double> values, int p) {
        std::sort(values.begin(), values.end());
        return values[std::min(values.size() - 1, values.size() * size_t(p) / 100)];
    };
    state.counters["walk_median_ms"] = percentile(walks, 50);
    state.counters["walk_p99_ms"] = percentile(walks, 99);
    // Listed in the order of the Step enum, so names[s] labels steps[s].
    const char *names[] = {"verify", "lookup", "calculate", "save", "file"};
    for (int s = Verify; s < Steps; ++s)
        state.counters[std::string(names[s]) + "_median_ms"] = percentile(steps[s], 50);
}

BENCHMARK(BM_NewCarWalk)->Iterations(kWalks)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Falls back to the offscreen platform unless one is already chosen, so the benchmark runs
    // without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
