// The declaration status query at a busy dealer's volume, on the embedded
// SQLite file and on the shared PostgreSQL server (VPT_PG_CONNINFO, as
// scripts/with-postgres.sh provides it):
//   OpenWindow     the window opened over 100,000 declarations of the
//                  account: the opening query, the list filled, one paint;
//   DefaultSearch  查询 with the conditions as the window opens (a year of
//                  entries);
//   VinSearch      查询 for one vehicle code;
//   SortByName     a click on the buyer-name header of the opened list;
//   ReadAnswer     the answer file of 10,000 downloaded declarations read;
//   Import         those 10,000 kept from the file, read and written (new
//                  rows; then the same answer again, all updates).
// The table statistics are taken as the main window takes them at start.
#include "app/session/SessionContext.h"
#include "declare/record/DeclarationStore.h"
#include "query/status/DeclarationListModel.h"
#include "query/messages/DeclaredMessages.h"
#include "query/status/Tfrm_WssbCX.h"
#include "store/AppDirectory.h"
#include "store/db/Database.h"
#include "store/dict/DdUtil.h"
#include "store/services/Clock.h"
#include "store/util/TextFile.h"
#include "store/util/XmlText.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace vpt;

// Fill writes this many rows, numbered 0 to 99,999. The downloaded declarations are numbered from
// this value on, so their vehicle codes never clash with stored ones.
constexpr int kDeclarations = 100000;
constexpr int kDownloaded = 10000;
// Every stored row carries this dealer as both NSRSBH and SFZJHM, and Open puts the same value
// into the session.
const QString kDealer = QStringLiteral("911101057000000011");
// main fixes the clock to this day at 10:00. The entry dates count back from it, so code that
// reads the clock sees the same rows on every run.
const QDate kToday(2026, 3, 15);

// The enumerator's value indexes stores in Open: SQLite is 0 and PostgreSQL is 1.
enum class Backend { SQLite, PostgreSQL };

// The number is zero-padded to 14 digits, for example Vin(100) = "LBV00000000000100". Because of
// the padding, string order matches numeric order, and the delete in BM_Import depends on that.
QString Vin(int n) { return QStringLiteral("LBV%1").arg(n, 14, 10, QLatin1Char('0')); }

// One stored declaration as a busy dealer has them: entries spread over
// the last three years, most of them filed.
TWssbxx Declaration(int n)
{
    TWssbxx r;
    r.SBZL = QStringLiteral("1");
    // Every tenth declaration gets status "1" and no SBRQ; the rest get "2". For example, n = 30
    // gives "1" with an empty SBRQ, and n = 31 gives "2" with SBRQ equal to TBRQ.
    r.SBZT = n % 10 == 0 ? QStringLiteral("1") : QStringLiteral("2");
    // Entry dates repeat every 1,095 days, so n = 0 and n = 1095 share a day, and about a third of
    // the rows fall within one year.
    r.TBRQ = kToday.addDays(-(n % 1095)).toString(QStringLiteral("yyyy-MM-dd"));
    r.SBRQ = r.SBZT == QLatin1String("2") ? r.TBRQ : QString();
    r.SBZGSM = QStringLiteral("申报成功");
    r.FSZL_CLSBDM = Vin(n);
    r.GCR_NSRMC = QStringLiteral("购车人%1").arg(n);
    r.GCR_NSRSBH = r.GCR_SFZJHM = QStringLiteral("1101051980%1").arg(n, 8, 10, QLatin1Char('0'));
    r.FPXX_FPDM = QStringLiteral("011002500111");
    r.FPXX_FPHM = QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
    r.FPXX_FPKJRQ = r.TBRQ;
    // For stored rows the price runs from 80000 to 179999 in steps of one; n = 5 gives "80005.00".
    r.FPXX_JDCBHSJG = QStringLiteral("%1.00").arg(80000 + n % 200000);
    r.FSZL_JWFY = r.FSZL_GSWSJG = r.FSZL_GS = r.FSZL_XFS = QStringLiteral("0.00");
    r.FSZL_CP = QStringLiteral("大众牌SVW7%1").arg(n % 1000);
    r.SKJSXX_YNSE = QStringLiteral("%1.00").arg(8000 + n % 20000);
    r.DLRXX_DLRMC = QStringLiteral("北京远航汽车销售有限公司");
    return r;
}

// Fills the table with multi-row inserts: the setting up is not measured.
bool Fill()
{
    // The three fixed columns come first, so the names line up with the values built for each row
    // below.
    const QList<DeclarationColumn> &columns = DeclarationColumns();
    QStringList names{QStringLiteral("NSRSF"), QStringLiteral("NSRSBH"), QStringLiteral("SFZJHM")};
    for (const DeclarationColumn &c : columns)
        names << QString::fromLatin1(c.name);
    const QString head = QStringLiteral("Insert into cgs_cgssbb (") + names.join(QLatin1Char(',')) + QStringLiteral(") values ");
    SqlTransaction fill;
    // 500 rows per statement makes 200 insert statements for 100,000 declarations, all inside the
    // one transaction that is committed at the end.
    constexpr int kBatch = 500;
    for (int first = 0; first < kDeclarations; first += kBatch) {
        QStringList rows;
        for (int n = first; n < first + kBatch; ++n) {
            const TWssbxx r = Declaration(n);
            QStringList values{QStringLiteral("'2'"), SqlQuote(kDealer), SqlQuote(kDealer)};
            for (const DeclarationColumn &c : columns)
                values << SqlQuote(r.*c.field);
            rows << QLatin1Char('(') + values.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        SqlQuery q;
        // If any batch fails, the fill stops without committing.
        if (!RunSql(head + rows.join(QLatin1Char(',')), q, false))
            return false;
    }
    return fill.commit();
}

// A CG05 answer with `count` filed declarations, each with its whole document.
QString AnswerFile(const QString &folder, int count)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><taxML><SBXXGRLD>");
    for (int n = 0; n < count; ++n) {
        // Numbers start at kDeclarations, so every vehicle code in the answer is Vin(100000) or
        // higher.
        const TWssbxx r = Declaration(kDeclarations + n);
        const QString document = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><taxML><clgzssbywbw><clgzdsxDm>1</clgzdsxDm><body><clgzssb>"
            "<nsrxxForm><nsrsbh>%1</nsrsbh><nsrmc>%2</nsrmc><nsrsfzjzlDm>201</nsrsfzjzlDm><lxdh>13800000000</lxdh><yzbm/>"
            "<zjhm>%1</zjhm><hyDm>Z990</hyDm><hymx>Z990</hymx><djzclxDm>900</djzclxDm><dz>北京市朝阳区</dz></nsrxxForm>"
            "<clgzssbxxForm><clsbdh>%3</clsbdh><jdczccchgz>WCA%4</jdczccchgz><clcp>%5</clcp><cllbDm1>1</cllbDm1>"
            "<fdjhm>EA211%4</fdjhm><cldw>1500</cldw><cllxDm>K33</cllxDm><clgzsrlnyzlDm>A</clgzsrlnyzlDm><hdjsjg/>"
            "<clxh>SVW71520</clxh><pql>1498</pql><zdjsjg/><zws>5</zws><cdsx>1</cdsx><clscqymc>上汽大众汽车有限公司</clscqymc>"
            "<zypz/><clgzssblxDm>1</clgzssblxDm><tdsfyylxDm/><clgzsjsfsDm>1</clgzsjsfsDm><clgzsbslxDm/><jwfy>0.00</jwfy>"
            "<ccnssbrq/><mstjxsrq/><gzrq>%6</gzrq><xnyqclxDm/><ywszmhm/><jdcxstyfpjg>%7</jdcxstyfpjg>"
            "<hgdzxfszyjksjkshm/><hggszyjksjkshm/><gswsjg>0.00</gswsjg><gsje>0.00</gsje><xfsse>0.00</xfsse></clgzssbxxForm>"
            "<clgzssbhzxxForm><sbjsjg>%7</sbjsjg><jsjg>%7</jsjg><sl1>10%</sl1><ynse>%8</ynse><msjse>0.00</msjse>"
            "<yjse>0.00</yjse><ybtse>%8</ybtse><znj>0.00</znj><yjjhj>%8</yjjhj></clgzssbhzxxForm>"
            "<fjxxForm><dlrmc>北京远航汽车销售有限公司</dlrmc><dlrlxdh>010-88886666</dlrlxdh><dlrdz>北京</dlrdz>"
            "<dlrsfzjzlDm1>201</dlrsfzjzlDm1><dlrsfzjhm1>110105198001010016</dlrsfzjhm1><bsrxm>张伟</bsrxm></fjxxForm>"
            "<fpcjGrid><fpcjGridlb><fpDm>011002500111</fpDm><jdcxstyfphm>%4</jdcxstyfphm><fpkjrq>%6</fpkjrq>"
            "<jdcxstyfpjg>%7</jdcxstyfpjg></fpcjGridlb></fpcjGrid></clgzssb></body></clgzssbywbw></taxML>")
            .arg(r.GCR_NSRSBH, r.GCR_NSRMC, r.FSZL_CLSBDM, r.FPXX_FPHM, r.FSZL_CP, r.TBRQ, r.FPXX_JDCBHSJG, r.SKJSXX_YNSE);
        // Each declaration's whole taxML document is escaped and stored as text inside SBBWSJ, so
        // the reader has to parse one document nested inside another.
        text += QStringLiteral("<SBXX><SBLX>0100</SBLX><CLSBDH>%1</CLSBDH><SBZTMS>申报成功</SBZTMS><SBRQ>%2</SBRQ>"
                               "<SBBWSJ>%3</SBBWSJ></SBXX>")
                    .arg(r.FSZL_CLSBDM, r.TBRQ, XmlEscape(document));
    }
    const QString path = folder + QStringLiteral("/taxML_CG05_answer.xml");
    WriteTextFile(path, (text + QStringLiteral("</SBXXGRLD></taxML>")).toUtf8());
    return path;
}

// The application directory, the dealer's session and the filled database
// of one backend, made once for all its benchmarks.
struct Store {
    // The directory lives as long as the Store, so the SQLite file and the answer file stay in
    // place for every benchmark that uses this backend.
    QTemporaryDir dir;
    QString connection;
    QString answer;
    // A non-empty error makes Prepare skip every benchmark of this backend.
    QString error;
};

Store *Open(Backend backend)
{
    // The stores are static, so each backend is filled only once per process, no matter how many
    // benchmarks use it.
    static std::unique_ptr<Store> stores[2];
    std::unique_ptr<Store> &store = stores[int(backend)];
    if (!store) {
        store = std::make_unique<Store>();
        const QString app = store->dir.path() + QLatin1Char('/');
        QDir().mkpath(app + QStringLiteral("Config"));
        QFile::copy(QStringLiteral(VPT_CONFIG_DIR "/CgsMcDm.xml"), app + QStringLiteral("Config/CgsMcDm.xml"));
        if (backend == Backend::SQLite) {
            store->connection = QStringLiteral("DRIVER=QSQLITE;DATABASE=") + app + QStringLiteral("Data/bench.db");
        } else if (const QString info = qEnvironmentVariable("VPT_PG_CONNINFO"); !info.isEmpty()) {
            store->connection = QStringLiteral("DRIVER=QPSQL;") + info;
        } else {
            // The Store is kept together with its error, so later calls return the same error
            // without trying again.
            store->error = QStringLiteral("VPT_PG_CONNINFO is not set (run under scripts/with-postgres.sh)");
            return store.get();
        }
        // The directory and the connection are set before any SQL, so the delete and Fill run
        // against this backend.
        setAppDirectory(app);
        SetConnectionString(store->connection);
        SqlQuery q;
        // The delete empties a table that may already hold rows on a server that is reused. If the
        // delete fails, the || skips Fill.
        if (!RunSql(QStringLiteral("delete from cgs_cgssbb"), q, false) || !Fill())
            store->error = QStringLiteral("filling the table failed (see the log)");
        UpgradeSchema();
        store->answer = AnswerFile(store->dir.path(), kDownloaded);
    }
    // These settings are applied again on every call, not only the first, because opening the
    // other backend in between switches the directory, the connection and the session.
    setAppDirectory(store->dir.path());
    SetConnectionString(store->connection);
    ResetDdUtil();
    SessionContext &s = session();
    s.NSRSBH = s.SFZJHM = kDealer;
    s.NSRSF = QStringLiteral("2");
    return store.get();
}

// On an error this marks the benchmark skipped and returns null, and the callers then return
// without entering the loop.
Store *Prepare(benchmark::State &state, Backend backend)
{
    Store *store = Open(backend);
    if (!store->error.isEmpty()) {
        state.SkipWithError(store->error.toStdString().c_str());
        return nullptr;
    }
    return store;
}

// The window as it stands once opened and painted.
std::unique_ptr<Tfrm_WssbCX> Opened()
{
    // The window is shown and pending events are processed, so the first paint is part of the
    // cost.
    auto window = std::make_unique<Tfrm_WssbCX>();
    window->resize(1280, 800);
    window->show();
    QApplication::processEvents();
    return window;
}

void BM_OpenWindow(benchmark::State &state, Backend backend)
{
    if (!Prepare(state, backend))
        return;
    int rows = 0;
    // The window is a temporary, so it is destroyed at the end of each iteration and its teardown
    // is timed too.
    for (auto _ : state)
        rows = Opened()->model()->rowCount();
    // Only the last iteration's count is checked. If no iteration ran, the count stays 0 and the
    // benchmark is marked skipped.
    if (rows != kDeclarations)
        state.SkipWithError("the list did not show every declaration");
    state.counters["rows"] = rows;
}

void Search(benchmark::State &state, Backend backend, const QString &vin)
{
    if (!Prepare(state, backend))
        return;
    // The window is opened once outside the loop, so only the query clicks and the repaint they
    // cause are timed.
    const auto window = Opened();
    // An empty text leaves the vehicle condition blank, which is what the default search relies
    // on.
    window->findChild<QLineEdit *>(QStringLiteral("edt_Cjh"))->setText(vin);
    int rows = 0;
    for (auto _ : state) {
        window->btn_QueryClick();
        QApplication::processEvents();
        rows = window->model()->rowCount();
    }
    state.counters["rows"] = rows;
}

void BM_DefaultSearch(benchmark::State &state, Backend backend) { Search(state, backend, QString()); }
// A vehicle entered within the year the search covers.
void BM_VinSearch(benchmark::State &state, Backend backend) { Search(state, backend, Vin(100)); }

void BM_SortByName(benchmark::State &state, Backend backend)
{
    if (!Prepare(state, backend))
        return;
    const auto window = Opened();
    Qt::SortOrder order = Qt::AscendingOrder;
    for (auto _ : state) {
        // The order flips on every iteration, so each sort reorders the list instead of sorting a
        // list that is already in order.
        window->model()->sort(3, order);
        QApplication::processEvents();
        order = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    }
}

void BM_ReadAnswer(benchmark::State &state)
{
    // This benchmark needs only the answer file, and it takes the file from the SQLite store.
    Store *store = Prepare(state, Backend::SQLite);
    if (!store)
        return;
    for (auto _ : state) {
        const auto items = ReadDeclaredFile(store->answer);
        if (!items || items->size() != kDownloaded) {
            state.SkipWithError("the answer was not read whole");
            break;
        }
    }
    // Three iterations report 30,000 items, for example.
    state.SetItemsProcessed(state.iterations() * kDownloaded);
}

void BM_Import(benchmark::State &state, Backend backend, bool again)
{
    Store *store = Prepare(state, backend);
    if (!store)
        return;
    Tfrm_WssbCX window;
    for (auto _ : state) {
        // The delete is untimed. It removes every row from Vin(100000) on, which is exactly the
        // rows the answer brings, and it works because "LBV00000000099999" sorts before
        // "LBV00000000100000".
        state.PauseTiming();
        SqlQuery q;
        RunSql(QStringLiteral("delete from cgs_cgssbb where FSZL_CLSBDM >= ?"), {Vin(kDeclarations)}, q, false);
        // In the "again" case one untimed import puts the rows back first, so the timed import
        // below meets only existing rows.
        if (again)
            window.ImportDeclaredFile(store->answer);
        state.ResumeTiming();
        if (!window.ImportDeclaredFile(store->answer)) {
            state.SkipWithError("the import failed (see the log)");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kDownloaded);
}

// Each use registers the same options for both backends. __VA_OPT__ inserts the comma only when
// extra arguments follow.
#define QUERY_BENCH(name, iterations, ...)                                                                  \
    BENCHMARK_CAPTURE(name, SQLite, Backend::SQLite __VA_OPT__(, ) __VA_ARGS__)                             \
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(iterations);                              \
    BENCHMARK_CAPTURE(name, PostgreSQL, Backend::PostgreSQL __VA_OPT__(, ) __VA_ARGS__)                     \
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(iterations)

QUERY_BENCH(BM_OpenWindow, 5);
QUERY_BENCH(BM_DefaultSearch, 5);
QUERY_BENCH(BM_VinSearch, 20);
QUERY_BENCH(BM_SortByName, 3);
BENCHMARK(BM_ReadAnswer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_Import, SQLite_New, Backend::SQLite, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_Import, SQLite_Again, Backend::SQLite, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_Import, PostgreSQL_New, Backend::PostgreSQL, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_CAPTURE(BM_Import, PostgreSQL_Again, Backend::PostgreSQL, true)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The clock is fixed before any benchmark runs, so date-based conditions see the same day that
    // the stored entry dates count back from.
    setClock(std::make_unique<FixedClock>(QDateTime(kToday, QTime(10, 0))));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The databases are closed while the QApplication still exists. The static stores, with their
    // temporary directories, are destroyed later, at exit.
    CloseDatabases();
    return 0;
}
