// The declaration status query over the local table: the searches and date
// checks, deleting, handing a row to the window of its kind, and keeping a
// downloaded answer (crafted here; the sandbox's own is in
// StatusDownloadTest).
#include "QueryWindows.h"

#include "app/session/SessionContext.h"
#include "app/tests/AppTestSupport.h"
#include "query/status/DeclarationListModel.h"
#include "query/status/DeclarationViewers.h"
#include "query/status/Tfrm_WssbCX.h"
#include "store/util/TextFile.h"
#include "store/util/XmlText.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace vpt::test {
namespace {

using namespace seed;

// Both codes come from the shared seed identities, so the rows stored here match the vehicles that
// the expectations name.
const QString kVin = QString::fromLatin1(kDomesticCar);
const QString kOtherVin = QString::fromLatin1(kOtherDomesticCar);
// Every date case below derives from this day, and so does the default one-year entry range.
const QDate kToday(2026, 3, 15);   // the clock of ShellTest

// Runs the status window over the local cgs_cgssbb table, with no sandbox. SetUp prepares the
// store only after ShellTest::SetUp, because AppDir comes from it. TearDown destroys the host, and
// the window with it, before the viewers and the store are released, so no window outlives the
// session and database it reads.
class StatusQuery : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        PrepareQueryStore(AppDir(), QStringLiteral("10111010500000001"), QStringLiteral("11101050001"),
                          QStringLiteral("11101050000"));
    }
    void TearDown() override
    {
        host_.reset();
        // Every kind's viewer is reset to empty because ViewHandsTheWholeStoredRow registers
        // fakes, and those registrations would otherwise carry into later tests.
        for (const char *kind : {"1", "2", "3", "4"})
            SetDeclarationViewer(QLatin1String(kind), {});
        ReleaseQueryStore();
        ShellTest::TearDown();
    }

    Tfrm_WssbCX *Open()
    {
        // Each Open builds a new host and replaces any earlier one, so window_ always lives inside
        // host_.
        host_ = ShowHost();
        window_ = OpenChildForm<Tfrm_WssbCX>(host_.get(), QStringLiteral("申报情况查询"), MatchMode::ByClass);
        return window_;
    }
    // The vehicle codes the list shows, top to bottom.
    QStringList Shown() const
    {
        QStringList vins;
        // Reads the model rather than the view, so the order compared is the model's row order.
        for (int row = 0; row < window_->model()->rowCount(); ++row)
            vins << window_->model()->vinAt(row);
        return vins;
    }
    void Select(int id)
    {
        auto *list = Child<QTableView>(window_, "listv_Wssbcx");
        // Rows are matched by stored id rather than by position, since the list order is the
        // window's own. The return simply leaves the loop once the row is selected.
        for (int row = 0; row < window_->model()->rowCount(); ++row)
            if (window_->model()->idAt(row) == id)
                return list->selectRow(row);
        // An id missing from the list fails the test. Otherwise nothing would be selected, and the
        // next click would test the no-selection path instead.
        ADD_FAILURE() << "row " << id << " is not listed";
    }
    QStringList Ids() { return Column(QStringLiteral("select id from cgs_cgssbb order by id")); }
    QString Value(int id, const char *column)
    {
        // value(0) gives an empty string when the query returns no row, for instance for a deleted
        // id.
        return Column(QStringLiteral("select %1 from cgs_cgssbb where id = %2").arg(QLatin1String(column)).arg(id)).value(0);
    }

    std::unique_ptr<QMainWindow> host_;
    Tfrm_WssbCX *window_ = nullptr;
};

// ---- searching ------------------------------------------------------------

struct SearchCase {
    // Names the instance through the generator at the end of the instantiation, and through
    // PrintTo.
    const char *label;
    // Sets the search conditions on the opened window before btn_Query is clicked. An empty
    // function keeps the defaults.
    std::function<void(Tfrm_WssbCX *)> fill;
    // The vehicle codes expected in the list after the search, in the list's order.
    QStringList shown;
    // The one message the search must show: either the count or the no-data text.
    QString message;
};
// Lets gtest print a failing parameter as its label instead of the raw bytes of the struct.
void PrintTo(const SearchCase &c, std::ostream *os) { *os << c.label; }

class Search : public StatusQuery, public testing::WithParamInterface<SearchCase> {};

// Four rows of the dealer and one of another account, entered and filed on
// these days; the default entry range is the year up to 15 March 2026.
TEST_P(Search, ListsTheRowsMeetingTheFilledConditions)
{
    // Entered 2026-03-10 and unfiled. It falls inside the default year of entries, and it is the
    // one row the unfiled search keeps.
    TWssbxx person = Declaration(kVin, "1", "1", QStringLiteral("2026-03-10"));
    Store(person);
    TWssbxx company = Declaration(kOtherVin, "1", "2", QStringLiteral("2026-03-01"));
    // Filed on 2026-03-01, within the default filing dates, so this is the row the filed search
    // shows.
    company.SBRQ = QStringLiteral("2026-03-01");
    company.GCR_NSRMC = QString::fromUtf8(kEnterprise.nsrmc);
    company.GCR_NSRSBH = QString::fromLatin1(kEnterprise.nsrsbh);
    company.GCR_SFZJHM.clear();   // no ID number: a search by taxpayer number must not take it for any
    Store(company);
    TWssbxx exempt = Declaration(QString::fromLatin1(kElectricCar), "2", "2", QStringLiteral("2025-12-01"));
    // Filed on 2025-02-01, more than a year before 15 March 2026. The filed search therefore
    // leaves it out, even though its status is filed.
    exempt.SBRQ = QStringLiteral("2025-02-01");
    // The apostrophe in the buyer's name checks that a name search containing a quote still
    // matches this row.
    exempt.GCR_NSRMC = QString::fromUtf8(kOtherRegisteredPerson.xm) + QStringLiteral("（O'Brien）");
    exempt.GCR_NSRSBH = exempt.GCR_SFZJHM = QString::fromLatin1(kOtherRegisteredPerson.sfzjhm);
    Store(exempt);
    // Entered 2025-01-10, before 15 March 2025. Opening lists it, but the default one-year search
    // drops it, which is why that search shows three rows.
    Store(Declaration(QString::fromLatin1(kImportedCar), "1", "3", QStringLiteral("2025-01-10")));
    // Same vehicle as the first row but stored for another account, so no search and no opening
    // ever lists it.
    Store(Declaration(kVin, "1", "1", QStringLiteral("2026-03-12")), QString::fromLatin1(kPlainDealer.nsrsbh));

    // Opening runs its own search over every row of the account. The expected order runs from the
    // newest entry date, 2026-03-10, to the oldest, 2025-01-10.
    Open();
    // Opening lists every row of the account, older ones too, and says nothing.
    EXPECT_EQ(Shown(), (QStringList{kVin, kOtherVin, QString::fromLatin1(kElectricCar), QString::fromLatin1(kImportedCar)}));
    EXPECT_EQ(dialogs->messages(), QStringList());

    // The case's conditions are set only after opening, so they do not affect the opening search
    // above.
    GetParam().fill(window_);
    Click(window_, "btn_Query");
    EXPECT_EQ(Shown(), GetParam().shown);
    // Exactly one message is expected, so a warning shown before the count would fail the case.
    EXPECT_EQ(dialogs->messages(), QStringList{GetParam().message});
}

// Goes through Type so that the box's input filtering applies as it would for a user.
void TypeInto(Tfrm_WssbCX *w, const char *box, const QString &text) { Type(Child<QLineEdit>(w, box), text); }
// Changing the index directly still emits the combo's change signal, and that signal is what
// enables or disables the filing-date pickers.
void Status(Tfrm_WssbCX *w, int index) { Child<QComboBox>(w, "cbb_Sbqk")->setCurrentIndex(index); }

INSTANTIATE_TEST_SUITE_P(StatusQuery, Search, testing::Values(
    SearchCase{"DefaultsSearchTheLastYearOfEntries", [](Tfrm_WssbCX *) {},
               {kVin, kOtherVin, QString::fromLatin1(kElectricCar)}, QStringLiteral("共查询到3条数据。")},
    SearchCase{"NameByPart", [](Tfrm_WssbCX *w) { TypeInto(w, "edt_Gcrmc", QStringLiteral("华北")); },
               {kOtherVin}, QStringLiteral("共查询到1条数据。")},
    SearchCase{"NameWithAQuote", [](Tfrm_WssbCX *w) { TypeInto(w, "edt_Gcrmc", QStringLiteral("O'Brien")); },
               {QString::fromLatin1(kElectricCar)}, QStringLiteral("共查询到1条数据。")},
    SearchCase{"VehicleCode", [](Tfrm_WssbCX *w) { TypeInto(w, "edt_Cjh", QString::fromLatin1(kElectricCar)); },
               {QString::fromLatin1(kElectricCar)}, QStringLiteral("共查询到1条数据。")},
    SearchCase{"TaxpayerNumberAloneSkipsRowsWithoutIdNumber",
               [](Tfrm_WssbCX *w) { TypeInto(w, "edt_Nsrsbh", QString::fromLatin1(kRegisteredPerson.sfzjhm)); },
               {kVin}, QStringLiteral("共查询到1条数据。")},
    SearchCase{"IdNumberAlone", [](Tfrm_WssbCX *w) { TypeInto(w, "edt_Gcrzjhm", QString::fromLatin1(kOtherRegisteredPerson.sfzjhm)); },
               {QString::fromLatin1(kElectricCar)}, QStringLiteral("共查询到1条数据。")},
    SearchCase{"FiledStatusWithinTheFilingDates", [](Tfrm_WssbCX *w) { Status(w, 2); },
               {kOtherVin}, QStringLiteral("共查询到1条数据。")},
    SearchCase{"UnfiledStatusIgnoresTheFilingDates",
               [](Tfrm_WssbCX *w) {
                   // Index 1 is the unfiled status. Moving the filing start to today would exclude
                   // every row if filing dates applied, yet the unfiled kVin row still shows.
                   Status(w, 1);
                   Child<QDateEdit>(w, "dtpckr_SbrqQ")->setDate(kToday);
               },
               {kVin}, QStringLiteral("共查询到1条数据。")},
    SearchCase{"NothingFoundEmptiesTheList", [](Tfrm_WssbCX *w) { TypeInto(w, "edt_Cjh", QString::fromLatin1(kUnknownVin)); },
               {}, QStringLiteral("未查询到相关数据。")}),
    [](const testing::TestParamInfo<SearchCase> &info) { return std::string(info.param.label); });

TEST_F(StatusQuery, FilingDatesFollowTheChosenStatus)
{
    Open();
    auto *from = Child<QDateEdit>(window_, "dtpckr_SbrqQ");
    const struct {
        int index;
        bool enabled;
    } cases[] = {{0, false}, {1, false}, {2, true}, {4, true}, {0, false}};
    for (const auto &c : cases) {
        Status(window_, c.index);
        EXPECT_EQ(from->isEnabled(), c.enabled) << c.index;
        EXPECT_EQ(Child<QDateEdit>(window_, "dtpckr_SbrqZ")->isEnabled(), c.enabled) << c.index;
    }
    // Typing is filtered as the boxes' kinds say.
    TypeInto(window_, "edt_Cjh", QStringLiteral("lzx-0 ?中"));
    // The space, the '?' and the Chinese character are dropped; the letters, the digit and the
    // hyphen stay.
    EXPECT_EQ(Child<QLineEdit>(window_, "edt_Cjh")->text(), QStringLiteral("lzx-0"));
    TypeInto(window_, "edt_Gcrzjhm", QStringLiteral("11010-X"));
    // In the ID box the hyphen is dropped and the trailing X is kept.
    EXPECT_EQ(Child<QLineEdit>(window_, "edt_Gcrzjhm")->text(), QStringLiteral("11010X"));
}

// ---- date checks ----------------------------------------------------------

struct DateCase {
    const char *label;
    // The filing range and the entry range, set on the four pickers in that order before the
    // search.
    QDate filedFrom, filedTo, enteredFrom, enteredTo;
    const char16_t *message;   // null: the search runs
};
void PrintTo(const DateCase &c, std::ostream *os) { *os << c.label; }

class DateCheck : public StatusQuery, public testing::WithParamInterface<DateCase> {};

TEST_P(DateCheck, BlocksTheSearchWithTheFirstFailingCheck)
{
    Open();
    const DateCase &c = GetParam();
    Child<QDateEdit>(window_, "dtpckr_SbrqQ")->setDate(c.filedFrom);
    Child<QDateEdit>(window_, "dtpckr_SbrqZ")->setDate(c.filedTo);
    Child<QDateEdit>(window_, "dtpckr_LrrqQ")->setDate(c.enteredFrom);
    Child<QDateEdit>(window_, "dtpckr_LrrqZ")->setDate(c.enteredTo);
    Click(window_, "btn_Query");
    // With every check passing, the search runs on an empty table, so its one message is the
    // no-data text.
    if (!c.message) {
        EXPECT_EQ(dialogs->messages(), QStringList{QStringLiteral("未查询到相关数据。")});
        return;
    }
    EXPECT_EQ(dialogs->messages(), QStringList{QString::fromUtf16(c.message)});
    // Whichever date fails, focus is expected on the entry-start picker.
    EXPECT_EQ(dialogs->lastFocus(), Child<QDateEdit>(window_, "dtpckr_LrrqQ"));
}

// 16 March 2026, one day past the clock. kYearAgo below is 15 March 2025.
const QDate kTomorrow = kToday.addDays(1);
const QDate kYearAgo = kToday.addYears(-1);
// Each case is built so that the named check is the first to fail. In FilingStartAfterToday both
// filing dates are tomorrow, so the start is not after the end, and the filing-start check fires
// before the filing-end check, which would also fail.
INSTANTIATE_TEST_SUITE_P(StatusQuery, DateCheck, testing::Values(
    // The filing dates count even while their pickers are disabled.
    DateCase{"FilingStartAfterFilingEnd", kToday, kYearAgo, kYearAgo, kToday, u"申报日期起不能大于申报日期止。"},
    DateCase{"EntryStartAfterEntryEnd", kYearAgo, kToday, kToday, kYearAgo, u"录入日期起不能大于录入日期止。"},
    DateCase{"FilingStartAfterToday", kTomorrow, kTomorrow, kYearAgo, kToday, u"申报日期起不能大于系统时间。"},
    DateCase{"FilingEndAfterToday", kToday, kTomorrow, kYearAgo, kToday, u"申报日期止不能大于系统时间。"},
    DateCase{"EntryStartAfterToday", kYearAgo, kToday, kTomorrow, kTomorrow, u"录入日期起不能大于系统时间。"},
    DateCase{"EntryEndAfterToday", kYearAgo, kToday, kYearAgo, kTomorrow, u"录入日期止不能大于系统时间。"},
    DateCase{"TodayIsAllowed", kToday, kToday, kToday, kToday, nullptr}),
    [](const testing::TestParamInfo<DateCase> &info) { return std::string(info.param.label); });

// ---- deleting -------------------------------------------------------------

TEST_F(StatusQuery, DeleteRemovesOnlyTheSelectedRowAndNeverAFiledOne)
{
    // Each Store returns the new row's id, so the assertions below name rows rather than
    // positions.
    const int draft = Store(Declaration(kVin, "1", "1", QStringLiteral("2026-03-10")));
    const int exempt = Store(Declaration(kVin, "2", "1", QStringLiteral("2026-03-09")));
    const int filed = Store(Declaration(kVin, "3", "2", QStringLiteral("2026-03-08")));
    // Stored for another account. It is never listed, so it survives every delete.
    const int others = Store(Declaration(kVin, "1", "1", QStringLiteral("2026-03-10")), QString::fromLatin1(kPlainDealer.nsrsbh));
    // A row without an ID number still belongs to the account and stays in the list.
    TWssbxx noId = Declaration(kOtherVin, "1", "1", QStringLiteral("2026-03-07"));
    noId.GCR_SFZJHM.clear();
    const int withoutId = Store(noId);
    Open();

    // Nothing is selected yet, so the first click only asks for a selection.
    Click(window_, "btn_Del");
    Select(filed);
    // A status 2 row is refused before any confirmation is asked.
    Click(window_, "btn_Del");
    Select(draft);
    Click(window_, "btn_Del");   // declined
    EXPECT_EQ(dialogs->messages(), (QStringList{QStringLiteral("请您选择需要删除的信息。"),
                                                QStringLiteral("选中的记录已经申报成功，不能删除。"),
                                                QStringLiteral("确认要删除该条数据？")}));
    // All five rows are still stored after the refusal and the declined confirmation.
    EXPECT_EQ(Ids().size(), 5);

    dialogs->clear();
    dialogs->answerNext(true);
    Click(window_, "btn_Del");
    EXPECT_EQ(dialogs->messages(), (QStringList{QStringLiteral("确认要删除该条数据？"), QStringLiteral("删除成功。")}));
    // Only the draft's id is gone. The others row has the same vehicle and kind, which shows that
    // deletion goes by id and not by vehicle.
    EXPECT_EQ(Ids(), (QStringList{QString::number(exempt), QString::number(filed), QString::number(others),
                                  QString::number(withoutId)}));
    // Four rows remain, but one belongs to another account, so the list shows three.
    EXPECT_EQ(window_->model()->rowCount(), 3);   // listed again without it

    // Filed from another workstation after the list showed it unfiled: it stays.
    Select(exempt);
    // The view's selected row maps to the model row whose column 8 holds the status label the user
    // saw.
    const int row = Child<QTableView>(window_, "listv_Wssbcx")->selectionModel()->selectedRows().value(0).row();
    EXPECT_EQ(window_->model()->index(row, 8).data().toString(), QStringLiteral("未申报"));
    // The status is changed behind the window's back. The delete must therefore check the stored
    // row again rather than trust the status shown in the list.
    Exec(QStringLiteral("update cgs_cgssbb set SBZT = '2' where id = %1").arg(exempt));
    dialogs->clear();
    dialogs->answerNext(true);
    Click(window_, "btn_Del");
    EXPECT_EQ(dialogs->lastMessage(), QStringLiteral("该条数据已申报成功或已被删除，未删除。"));
    // Still four rows: the now-filed row was kept.
    EXPECT_EQ(Ids().size(), 4);
}

// ---- 申报查看 ---------------------------------------------------------------

// Stands in for a declaration window: keeps what it was handed.
template <int Kind>
class FakeDeclarationWindow : public TForm_MDIChild {
public:
    // Keeps every row handed in, so a repeated hand-over to the same window would show up as a
    // second entry.
    void ShowDeclaration(const TWssbxx &record)
    {
        handed << record;
        // Copies the marker at hand-over time. The session's current declaration later carries a
        // different value, so reading it afterwards would not show what the window received.
        markerWhenHanded = record.OpenForViewing;
    }
    QList<TWssbxx> handed;
    QString markerWhenHanded;
};

// Finds the fake of one kind by class and full caption, so windows of different kinds for the same
// vehicle are told apart.
template <int Kind>
FakeDeclarationWindow<Kind> *Opened(QWidget *owner, const QString &caption)
{
    return FindChildForm<FakeDeclarationWindow<Kind>>(owner, caption, MatchMode::ByClassAndCaption);
}

TEST_F(StatusQuery, ViewHandsTheWholeStoredRowToTheWindowOfItsKind)
{
    // Kinds 1 to 3 get fakes. Kind 4 is left without a viewer, for the refusal checked at the end.
    SetDeclarationViewer(QStringLiteral("1"), ViewIn<FakeDeclarationWindow<1>>(QStringLiteral("车辆购置税新车申报")));
    SetDeclarationViewer(QStringLiteral("2"), ViewIn<FakeDeclarationWindow<2>>(QStringLiteral("车辆购置税免税申报")));
    SetDeclarationViewer(QStringLiteral("3"), ViewIn<FakeDeclarationWindow<3>>(QStringLiteral("车辆购置税退税申报")));
    // Indexed by kind, so ids[0] is unused.
    int ids[5] = {};
    for (int kind = 1; kind <= 4; ++kind) {
        // Every row is filed, all for the same vehicle, one per kind, entered on 2026-03-11
        // through 2026-03-14. Kind 1, for example, gets 2026-03-11.
        TWssbxx r = Declaration(kVin, QByteArray::number(kind).constData(), "2", QStringLiteral("2026-03-1%1").arg(kind));
        r.DLRXX_DLRMC = QStringLiteral("代理人%1").arg(kind);   // not a column of the list
        ids[kind] = Store(r);
    }
    Open();
    // No row is selected, so the view asks for a selection and opens nothing.
    Click(window_, "btn_View");
    EXPECT_EQ(dialogs->messages(), QStringList{QStringLiteral("请您选择需要查看的信息。")});

    Select(ids[1]);
    Click(window_, "btn_View");
    Select(ids[2]);
    Click(window_, "btn_View");
    Select(ids[3]);
    Click(window_, "btn_View");
    auto *newCar = Opened<1>(host_.get(), QStringLiteral("车辆购置税新车申报(%1)").arg(kVin));
    auto *exempt = Opened<2>(host_.get(), QStringLiteral("车辆购置税免税申报(%1)").arg(kVin));
    auto *refund = Opened<3>(host_.get(), QStringLiteral("车辆购置税退税申报(%1)").arg(kVin));
    // All three windows must have opened before their contents are read.
    ASSERT_TRUE(newCar && exempt && refund);
    // Seeing the agent name shows that the window got the whole stored row.
    EXPECT_EQ(newCar->handed.value(0).DLRXX_DLRMC, QStringLiteral("代理人1"));
    // The id check ties the exempt window to the row selected for kind 2.
    EXPECT_EQ(exempt->handed.value(0).id, ids[2]);
    EXPECT_EQ(refund->handed.value(0).DLRXX_DLRMC, QStringLiteral("代理人3"));
    EXPECT_EQ(refund->markerWhenHanded, QStringLiteral("1"));
    // The last one is current, and no later window mistakes it for one to load.
    ASSERT_TRUE(session().CurrentDeclaration);
    // The current declaration is the last row handed over, which is the refund.
    EXPECT_EQ(session().CurrentDeclaration->id, ids[3]);
    // This marker differs from the '1' the refund window saw at hand-over.
    EXPECT_EQ(session().CurrentDeclaration->OpenForViewing, QStringLiteral("2"));

    // The same vehicle again: its open window comes to the front as it is.
    Select(ids[1]);
    Click(window_, "btn_View");
    EXPECT_EQ(OpenChildren(host_.get()).value(0), newCar);
    // Still one hand-over: the open window is reused and is not given the row again.
    EXPECT_EQ(newCar->handed.size(), 1);
    // The current declaration follows the selection even though no new hand-over happened.
    EXPECT_EQ(session().CurrentDeclaration->id, ids[1]);

    // A kind whose window does not take stored declarations yet leaves all as it was.
    dialogs->clear();
    Select(ids[4]);
    Click(window_, "btn_View");
    EXPECT_EQ(dialogs->messages(), QStringList{QStringLiteral("暂不能查看该申报方式的申报表。")});
    EXPECT_EQ(session().CurrentDeclaration->id, ids[1]);
}

// ---- keeping a downloaded answer -------------------------------------------

// An answer file of CG05 with one item per (kind, vehicle, embedded groups).
QString Answer(const QString &path, const QList<std::tuple<const char *, QString, QString>> &items)
{
    // Each item's own taxML document is escaped with XmlEscape and placed as text inside SBBWSJ.
    // Every item reports success with filing date 2026-03-14.
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><taxML><SBXXGRLD>");
    // kind is the answer's type code, vin is the vehicle, and groups are the form elements placed
    // inside clgzssb.
    for (const auto &[kind, vin, groups] : items) {
        const QString document = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><taxML><clgzssbywbw>"
                                                "<clgzdsxDm>1</clgzdsxDm><body><clgzssb>%1</clgzssb></body></clgzssbywbw></taxML>")
                                     .arg(groups);
        text += QStringLiteral("<SBXX><SBLX>%1</SBLX><CLSBDH>%2</CLSBDH><SBZTMS>申报成功</SBZTMS><SBRQ>2026-03-14</SBRQ>"
                               "<SBBWSJ>%3</SBBWSJ></SBXX>")
                    .arg(QLatin1String(kind), vin, XmlEscape(document));
    }
    WriteTextFile(path, (text + QStringLiteral("</SBXXGRLD></taxML>")).toUtf8());
    // Returns the path so the call can be passed straight to ImportDeclaredFile.
    return path;
}

TEST_F(StatusQuery, DownloadKeepsLocalValuesTheAnswerLacksAndEachKindApart)
{
    TWssbxx mine = Declaration(kVin, "1", "1", QStringLiteral("2026-01-05"));
    // These four values are absent from the answer, so they must survive the import unchanged.
    mine.GCR_LXDH = QStringLiteral("13800000000");
    mine.DLRXX_DLRSFZJHM = QStringLiteral("110105198001010016");
    mine.FSZL_MSTJ = QStringLiteral("03");
    mine.SLSWJGMC = QStringLiteral("本地大厅");
    const int newCar = Store(mine);
    // Same vehicle but kind 2, so the kind-1 item of the answer must not touch it.
    const int exemptDraft = Store(Declaration(kVin, "2", "1", QStringLiteral("2026-01-06")));
    Open();

    // %1 takes each item's vehicle code, so every document names its own vehicle.
    const QString groups = QStringLiteral("<nsrxxForm><nsrmc>新名称</nsrmc></nsrxxForm>"
                                          "<clgzssbxxForm><clsbdh>%1</clsbdh><clcp>厂牌</clcp></clgzssbxxForm>"
                                          "<clgzssbhzxxForm><ynse>100.00</ynse><sl1>10%</sl1></clgzssbhzxxForm>"
                                          "<fjxxForm><dlrmc>代理</dlrmc></fjxxForm>");
    // As the checks below show, code 0100 updates the kind-1 row of kVin, 0202 adds a kind-2 row
    // for kOtherVin, and 0999 is reported and skipped.
    const QString file = Answer(dir.filePath(QStringLiteral("taxML_cg05.xml")),
                                {{"0100", kVin, groups.arg(kVin)},
                                 {"0202", kOtherVin, groups.arg(kOtherVin)},
                                 {"0999", QString::fromLatin1(kImportedCar), groups.arg(QString::fromLatin1(kImportedCar))}});
    // The import returns true even with an unrecognized item. The single message reports both the
    // two items saved and the one skipped.
    EXPECT_TRUE(window_->ImportDeclaredFile(file));
    EXPECT_EQ(dialogs->messages(),
              QStringList{QStringLiteral("成功获取2条车辆申报信息。\n以下1条申报信息的申报类型无法识别，未保存：%1（申报类型0999）")
                              .arg(QString::fromLatin1(kImportedCar))});

    // The new-car row: filed, the answer's values, the local ones it lacks.
    const struct {
        const char *column;
        QString value;
    } expected[] = {
        {"SBZT", QStringLiteral("2")}, {"SBRQ", QStringLiteral("2026-03-14")}, {"GCR_NSRMC", QStringLiteral("新名称")},
        {"SKJSXX_SL", QStringLiteral("3")}, {"DLRXX_DLRMC", QStringLiteral("代理")},
        {"GCR_LXDH", QStringLiteral("13800000000")}, {"DLRXX_DLRSFZJHM", QStringLiteral("110105198001010016")},
        {"FSZL_MSTJ", QStringLiteral("03")}, {"TBRQ", QStringLiteral("2026-01-05")}, {"SLSWJGMC", QStringLiteral("本地大厅")},
    };
    // Each failure message names its column.
    for (const auto &e : expected)
        EXPECT_EQ(Value(newCar, e.column), e.value) << e.column;
    // The exempt draft of the same vehicle is another declaration.
    EXPECT_EQ(Value(exemptDraft, "SBZT"), QStringLiteral("1"));
    EXPECT_EQ(Value(exemptDraft, "GCR_NSRMC"), QString::fromUtf8(kRegisteredPerson.xm));
    // The exempt filing of the other vehicle is new: entered today at the current hall.
    const QStringList added = Column(QStringLiteral("select SBZL || '|' || SBZT || '|' || TBRQ || '|' || SLSWJGDM || '|' || NSRSF "
                                                    "from cgs_cgssbb where FSZL_CLSBDM = '%1'").arg(kOtherVin));
    // SBZL and SBZT are both 2, TBRQ is the clock's 15 March 2026, SLSWJGDM is the swjgdm given to
    // PrepareQueryStore, and NSRSF is the session's value.
    EXPECT_EQ(added, QStringList{QStringLiteral("2|2|2026-03-15|11101050000|2")});
    EXPECT_EQ(Ids().size(), 3);   // nothing of the unknown kind
}

TEST_F(StatusQuery, AFailingWriteLeavesTheTableAsBeforeTheAnswer)
{
    const int draft = Store(Declaration(kVin, "1", "1", QStringLiteral("2026-01-05")));
    Open();
    // The trigger aborts any insert for kOtherVin, so one item of the answer cannot be written
    // while the kVin item can.
    Exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON cgs_cgssbb WHEN NEW.FSZL_CLSBDM = '%1' "
                        "BEGIN SELECT RAISE(ABORT, 'disk full'); END").arg(kOtherVin));
    const QString groups = QStringLiteral("<nsrxxForm><nsrmc>新名称</nsrmc></nsrxxForm>");
    const QString file = Answer(dir.filePath(QStringLiteral("taxML_cg05.xml")),
                                {{"0100", kVin, groups}, {"0100", kOtherVin, groups},
                                 {"0203", QString::fromLatin1(kElectricCar), groups}});
    // The import reports failure and leaves no partial result. No row is added, and the draft
    // keeps its status and name, so the kVin update is undone as well.
    EXPECT_FALSE(window_->ImportDeclaredFile(file));
    EXPECT_EQ(dialogs->messages(), QStringList{QStringLiteral("数据库连接失败。")});
    EXPECT_EQ(Ids(), QStringList{QString::number(draft)});
    EXPECT_EQ(Value(draft, "SBZT"), QStringLiteral("1"));
    EXPECT_EQ(Value(draft, "GCR_NSRMC"), QString::fromUtf8(kRegisteredPerson.xm));
}

} // namespace
} // namespace vpt::test
