// The status query against the sandbox: filed declarations downloaded
// (CG05) through the window and its date dialog, and the hidden void
// (CG04) when it is shown.
#include "QuerySandbox.h"

#include "app/shell/TfrmCgssb.h"
#include "app/tests/AppTestSupport.h"
#include "declare/window/Tfrm_Cgssb_Mssb.h"
#include "declare/window/Tfrm_Cgssb_Tssb.h"
#include "declare/window/Tfrm_Cgssb_Zcsb.h"
#include "query/status/DeclarationListModel.h"
#include "query/status/Tfrm_WssbCX.h"
#include "store/db/Database.h"

#include <QAbstractButton>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableView>

using namespace vpt;
using namespace vpt::e2e;

namespace {

// Drives the status window against the running sandbox. window_ is set only by Open, so Open must
// come before Download, Rows checks against the list, or any click.
class StatusDownload : public QuerySandbox {
protected:
    Tfrm_WssbCX *Open()
    {
        window_ = OpenChildForm<Tfrm_WssbCX>(host_.get(), QStringLiteral("申报情况查询"), MatchMode::ByClass);
        return window_;
    }
    // Downloads through the dialog, taking the dates it offers.
    void Download()
    {
        // The handler is registered before the click because the date dialog is modal: the click
        // only returns once something inside the dialog presses btn_Ok.
        test::WhenModalShown([](QWidget *dialog) {
            EXPECT_EQ(dialog->objectName(), QStringLiteral("Tfrm_SelRQ"));
            // The offered start date is one month before the sandbox's 15 March 2025, and the test
            // accepts it as it is.
            EXPECT_EQ(dialog->findChild<QDateEdit *>(QStringLiteral("dtpXZRQQ"))->date(), QDate(2025, 2, 15));
            test::Click(dialog, "btn_Ok");
        });
        // Clearing first leaves dialogs_ with only this download's messages, which the tests
        // compare as a whole list.
        dialogs_->clear();
        test::Click(window_, "btn_DownInfo");
    }
    // Every stored row as kind, vehicle, status and buyer name.
    QStringList Rows()
    {
        QStringList rows;
        SqlQuery query;
        // Reads the table directly, so the checks cover what was stored and not only what the
        // model shows.
        EXPECT_TRUE(RunSql(QStringLiteral("select SBZL, FSZL_CLSBDM, SBZT, GCR_NSRMC from cgs_cgssbb"), query, true));
        for (; !query.eof(); query.next())
            rows << query.currentRow().join(QLatin1Char('|'));
        // Sorted because the query has no order by; the expected lists are sorted the same way.
        rows.sort();
        return rows;
    }

    Tfrm_WssbCX *window_ = nullptr;
};

TEST_F(StatusDownload, EachFiledKindBecomesItsOwnRowBesideALocalDraft)
{
    const QString vin = SeedVehicle("cdsx = '1' AND xnyqclx = '' AND mszg = '' AND cllx = 'K33'");
    // first is the form as it was filed. FileRefund needs it to refund that same filing, and Pay
    // must come before the refund because only a paid filing is refunded.
    const auto filed = FileNewCar(vin, QStringLiteral("120000.00")).first;
    Pay(vin);
    FileRefund(vin, filed);
    const QString exempt = QString::fromLatin1(seed::kExemptionRecorded);
    FileExempt(exempt);
    // If any filing helper failed fatally, the sandbox would lack the declarations, so the test
    // stops here rather than check a partial state.
    ASSERT_FALSE(HasFatalFailure());

    // An exempt declaration of the first vehicle, saved here and never filed.
    TWssbxx draft = test::Declaration(vin, "2", "1", QStringLiteral("2025-03-10"));
    // If the download merged the exempt filing into this row, the row's name would change. The
    // expected row 2|vin|1|本地草稿 shows that the draft keeps its own status and name.
    draft.GCR_NSRMC = QStringLiteral("本地草稿");
    test::Store(draft);
    Open();
    Download();

    const QString buyer = QString::fromUtf8(seed::kRegisteredPerson.xm);
    // Three rows came from the server (new car, refund and exempt). The following query lists
    // four: those three plus the local draft.
    EXPECT_EQ(dialogs_->messages(), (QStringList{QStringLiteral("成功获取3条车辆申报信息。"), QStringLiteral("共查询到4条数据。")}));
    QStringList expected{QStringLiteral("1|%1|2|%2").arg(vin, buyer), QStringLiteral("2|%1|2|%2").arg(exempt, buyer),
                         QStringLiteral("2|%1|1|本地草稿").arg(vin), QStringLiteral("3|%1|2|%2").arg(vin, buyer)};
    expected.sort();
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(window_->model()->rowCount(), 4);
    // The list names every kind, exempt filings included.
    QStringList kinds;
    // Column 1 holds the kind's label. The labels are sorted because row order is not what is
    // checked here.
    for (int row = 0; row < 4; ++row)
        kinds << window_->model()->index(row, 1).data().toString();
    kinds.sort();
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("免税申报"), QStringLiteral("免税申报"), QStringLiteral("新车申报"),
                                  QStringLiteral("退税申报")}));

    // Downloading again changes nothing but the filed rows' answer values.
    Download();
    // A second download updates rows in place rather than adding new ones, so the count stays at
    // four.
    EXPECT_EQ(Rows().size(), 4);

    // 申报查看 opens each filed declaration read-only in the window of its kind.
    RegisterDeclarationViewers();
    auto *list = test::Child<QTableView>(window_, "listv_Wssbcx");
    dialogs_->clear();
    for (int row = 0; row < window_->model()->rowCount(); ++row) {
        // Only status 2 rows are viewed. The draft's status 1 row is skipped, so three windows
        // should open.
        if (window_->model()->statusAt(row) != QLatin1String("2"))
            continue;
        list->selectRow(row);
        test::Click(window_, "btn_View");
    }
    // An empty message list means none of the three views was refused.
    EXPECT_EQ(dialogs_->messages(), QStringList());
    const auto readOnly = [&](Tfrm_Cgssb_Base *window, const QString &vehicle) {
        ASSERT_NE(window, nullptr) << vehicle.toStdString();
        EXPECT_EQ(test::Child<QLineEdit>(window, "edt_Clsbdm")->text(), vehicle);
        EXPECT_EQ(test::Child<QLineEdit>(window, "edt_Nsrmc")->text(), buyer);
        EXPECT_TRUE(window->filed());
        EXPECT_FALSE(test::Child<QAbstractButton>(window, "btn_Sb")->isEnabled());
        EXPECT_TRUE(test::Child<QAbstractButton>(window, "btn_Print")->isEnabled());
    };
    // The null W pointer only carries the window class into the lambda. The caption is the kind's
    // title followed by the vehicle code in parentheses.
    const auto opened = [&]<class W>(const W *, const char16_t *title, const QString &vehicle) {
        return FindChildForm<W>(host_.get(), QString::fromUtf16(title) + QStringLiteral("(%1)").arg(vehicle),
                                MatchMode::ByClassAndCaption);
    };
    readOnly(opened(static_cast<Tfrm_Cgssb_Zcsb *>(nullptr), u"车辆购置税新车申报", vin), vin);
    readOnly(opened(static_cast<Tfrm_Cgssb_Tssb *>(nullptr), u"车辆购置税退税申报", vin), vin);
    readOnly(opened(static_cast<Tfrm_Cgssb_Mssb *>(nullptr), u"车辆购置税免税申报", exempt), exempt);
}

TEST_F(StatusDownload, ShownVoidButtonVoidsOnTheServerAndMarksTheRow)
{
    const QString vin = SeedVehicle("cdsx = '1' AND xnyqclx = '' AND mszg = '' AND cllx = 'K31'");
    FileNewCar(vin, QStringLiteral("90000.00"));
    ASSERT_FALSE(HasFatalFailure());
    Open();
    Download();
    ASSERT_EQ(window_->model()->rowCount(), 1);

    // The void button starts hidden; the test makes it visible only to reach its handler.
    auto *voidButton = test::Child<QAbstractButton>(window_, "btn_Zf");
    EXPECT_FALSE(voidButton->isVisible());
    voidButton->setVisible(true);
    test::Child<QTableView>(window_, "listv_Wssbcx")->selectRow(0);
    dialogs_->clear();
    // Accepts the confirmation that the next click raises.
    dialogs_->answerNext(true);
    test::Click(window_, "btn_Zf");
    EXPECT_EQ(dialogs_->messages(), (QStringList{QStringLiteral("确认要作废该条数据？"), QStringLiteral("申报作废成功。")}));
    // After the server accepts the void, the local row's status becomes 4.
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("1|%1|4|%2").arg(vin, QString::fromUtf8(seed::kRegisteredPerson.xm))});
    // Query reads the sandbox's own database, which shows that the void reached the server and not
    // just the local row.
    EXPECT_EQ(Query(QStringLiteral("SELECT status FROM declarations WHERE clsbdm = '%1'").arg(vin)), QStringLiteral("voided"));

    // Voided, it is no longer a filed declaration to void.
    dialogs_->clear();
    test::Child<QTableView>(window_, "listv_Wssbcx")->selectRow(0);
    test::Click(window_, "btn_Zf");
    // Only status 2 rows may be voided, so the status 4 row is refused without any confirmation
    // prompt.
    EXPECT_EQ(dialogs_->messages(), QStringList{QStringLiteral("选中的记录未申报成功，不能作废。")});
}

} // namespace
