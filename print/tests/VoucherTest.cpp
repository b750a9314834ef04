// The payment voucher window: lines, running total, the two total cells, the
// header taken from the first line, and the printed voucher.
#include "PdfText.h"
#include "PrintFixture.h"
#include "print/forms/Tfrm_JkpzReport.h"
#include "print/report/ReportPainter.h"
#include "print/report/TCell.h"
#include "store/util/AmountInWords.h"

#include <QPushButton>
#include <QTest>

namespace {

// Builds a voucher line whose per-line fields carry sphm, so a test can tell which line a cell
// came from. The time, tax item and product are the same on every line.
TPzdyxx line(const QString &sphm, const QString &amount)
{
    TPzdyxx l;
    l.SPHM = sphm;
    l.NSRSBH = QStringLiteral("NSR-") + sphm;
    l.JKSJ = QStringLiteral("2026-03-15 10:20:30");
    l.SJJE = amount;
    l.ZSXMMC = QStringLiteral("车辆购置税");
    l.ZSPMMC = QStringLiteral("汽车");
    l.YHZH = QStringLiteral("ACC-") + sphm;
    l.BZ = QStringLiteral("备") + sphm;
    l.ZSSWJGMC = QStringLiteral("局-") + sphm;
    return l;
}

class Voucher : public PrintFixture {
protected:
    // Sets the lines and the header values, then shows the window. The unique_ptr makes each test
    // own its window, which is destroyed when the test ends.
    std::unique_ptr<Tfrm_JkpzReport> open(const QList<TPzdyxx> &lines)
    {
        auto w = std::make_unique<Tfrm_JkpzReport>();
        w->setLines(lines);
        w->setJKPZXH(QStringLiteral("320260315000123"));
        w->setDYSJ(QStringLiteral("2026-03-15 11:00:00"));
        w->setNsrmc(QStringLiteral("王小明"));
        w->setTaxPeriod(QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"));
        w->show();
        return w;
    }
    // Finds the sheet by its object name "cell". It gives null if no such child exists.
    TCell *cellOf(Tfrm_JkpzReport &w) { return w.findChild<TCell *>(QStringLiteral("cell")); }
};

TEST_F(Voucher, TwoLinesGiveTheTotalInWordsAndFigures)
{
    auto w = open({line(QStringLiteral("A1"), QStringLiteral("100.50")), line(QStringLiteral("A2"), QStringLiteral("20"))});
    TCell *cell = cellOf(*w);
    EXPECT_EQ(cell->templateProblems(), QStringList());
    // With five lines or fewer the totals sit on row 12. 100.50 + 20 = 120.50, written in words in
    // column 4 and in figures in column 8 as ￥120.5, with the trailing zero dropped.
    EXPECT_EQ(cell->cellText(4, 12), QStringLiteral("（大写）壹佰贰拾元零伍角整"));
    EXPECT_EQ(cell->cellText(8, 12), QStringLiteral("￥120.5"));
    EXPECT_EQ(cell->cellText(1, 2), QStringLiteral("2026-03-15 11:00:00"));
    EXPECT_EQ(cell->cellText(8, 2), QStringLiteral("320260315000123"));
    EXPECT_EQ(cell->cellText(1, 4), QStringLiteral("王小明"));
    // Taxpayer number, bank account and office come from the first line only.
    EXPECT_EQ(cell->cellText(1, 3), QStringLiteral("NSR-A1"));
    EXPECT_EQ(cell->cellText(2, 3), QStringLiteral("ACC-A1"));
    EXPECT_EQ(cell->cellText(7, 3), QStringLiteral("局-A1"));
    // Lines start on row 7, so the second line is on row 8. Columns 0, 2, 4, 5, 6, 8 and 9 hold
    // the receipt number, item, product, the period joined with ～, the amount, the time and the
    // remark.
    const QStringList row8 = {cell->cellText(0, 8), cell->cellText(2, 8), cell->cellText(4, 8), cell->cellText(5, 8),
                              cell->cellText(6, 8), cell->cellText(8, 8), cell->cellText(9, 8)};
    EXPECT_EQ(row8, QStringList({"A2", "车辆购置税", "汽车", "2026-03-01～2026-03-31", "20",
                                 "2026-03-15 10:20:30", "备A2"}));
    // Row 9 stays empty because there is no third line.
    EXPECT_EQ(cell->cellText(0, 9), QString());
}

// amounts become one line each. figures is the expected total cell, the shortest form with the ￥
// sign.
struct TotalCase {
    const char *name;
    QStringList amounts;
    QString figures;
};

class VoucherTotal : public Voucher, public testing::WithParamInterface<TotalCase> {};

TEST_P(VoucherTotal, AddsEveryLineAndShowsTheShortestForm)
{
    QList<TPzdyxx> lines;
    for (const QString &a : GetParam().amounts)
        lines << line(QStringLiteral("L%1").arg(lines.size()), a);
    auto w = open(lines);
    TCell *cell = cellOf(*w);
    // Rows 7 to 11 hold up to five lines with the totals on row 12. Each further line moves the
    // totals down a row: 2 lines give row 12, 6 lines give 12 + 1 = 13, as the six-line test
    // expects.
    const int totalRow = 12 + std::max(0, int(lines.size()) - 5);
    EXPECT_EQ(cell->cellText(8, totalRow), GetParam().figures);
    // The words agree with the figures.
    EXPECT_EQ(cell->cellText(4, totalRow), QStringLiteral("（大写）") + vpt::AmountInWords(
        QString(GetParam().figures).remove(QStringLiteral("￥")).toDouble()));
    // Amounts that are no number stay on their line as they came.
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(cell->cellText(6, 7 + i), GetParam().amounts.at(i));
}

// "0.10" + "0.20" must print exactly 0.3, not a binary-rounding tail. The non-numbers, empty, nan
// and infinity amounts add zero but still appear unchanged on their lines.
INSTANTIATE_TEST_SUITE_P(
    Amounts, VoucherTotal,
    testing::Values(TotalCase{"Fraction", {"1000", "234.50"}, QStringLiteral("￥1234.5")},
                    TotalCase{"WholeYuan", {"150.00", "50.00"}, QStringLiteral("￥200")},
                    TotalCase{"NotANumberCountsZero", {"abc", "12.30", ""}, QStringLiteral("￥12.3")},
                    TotalCase{"CentsAddUpWithoutBinaryNoise", {"0.10", "0.20"}, QStringLiteral("￥0.3")},
                    // The number reader takes these words, but no amount is one.
                    TotalCase{"NanAndInfinityCountZero", {"nan", "12.30", "inf", "-INF"}, QStringLiteral("￥12.3")}),
    [](const testing::TestParamInfo<TotalCase> &info) { return std::string(info.param.name); });

TEST_F(Voucher, SixLinesKeepEveryCellAndTheTotalFollowsTheLastLine)
{
    QList<TPzdyxx> lines;
    for (int i = 1; i <= 6; ++i)
        lines << line(QStringLiteral("S%1").arg(i), QStringLiteral("10"));
    auto w = open(lines);
    TCell *cell = cellOf(*w);
    // The sixth line is on row 12 with all its cells ...
    EXPECT_EQ(cell->cellText(0, 12), QStringLiteral("S6"));
    EXPECT_EQ(cell->cellText(4, 12), QStringLiteral("汽车"));
    EXPECT_EQ(cell->cellText(8, 12), QStringLiteral("2026-03-15 10:20:30"));
    // ... and the totals come on the row after it, under the total label.
    EXPECT_EQ(cell->cellText(4, 13), QStringLiteral("（大写）陆拾元整"));
    EXPECT_EQ(cell->cellText(8, 13), QStringLiteral("￥60"));
    // The total label moves down with the totals, so the sixth line does not overwrite it.
    EXPECT_EQ(cell->cellText(0, 13), QStringLiteral("金额合计"));
}

TEST_F(Voucher, ManyLinesRunOntoFurtherPages)
{
    QList<TPzdyxx> lines;
    for (int i = 1; i <= 40; ++i)
        lines << line(QStringLiteral("M%1").arg(i), QStringLiteral("1"));
    auto w = open(lines);
    // btn3 is the print button. The fixture's printer keeps each printed PDF for inspection.
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btn3")), Qt::LeftButton);
    ASSERT_EQ(printer->printed().size(), 1);
    const PdfContent pdf = readPdf(printer->printed().first());
    // Forty lines cannot fit on one page.
    EXPECT_GE(pdf.pages.size(), 2);
    for (int i = 1; i <= 40; ++i)
        EXPECT_EQ(pdf.findExact(QStringLiteral("M%1").arg(i)).size(), 1) << i;
    ASSERT_EQ(pdf.find(QStringLiteral("￥40")).size(), 1);
    // The total appears once, on the last page only.
    EXPECT_EQ(pdf.find(QStringLiteral("￥40")).first().page, int(pdf.pages.size()) - 1);
}

// However many lines a voucher has, no box of the form (the stamp field,
// the remark, a line's merged cells) is cut by a page break.
TEST_F(Voucher, NoBoxIsSplitAcrossPages)
{
    // Each count places the last lines and the total rows differently relative to the page breaks.
    for (int count : {19, 20, 21, 22, 23, 24, 25, 50, 51, 52, 53}) {
        QList<TPzdyxx> lines;
        for (int i = 1; i <= count; ++i)
            lines << line(QStringLiteral("P%1").arg(i), QStringLiteral("1"));
        auto w = open(lines);
        const vpt::report::Sheet *sheet = cellOf(*w)->sheet(0);
        // pageRows gives each page's first and last row. A merged box passes when some single page
        // covers both its top and bottom rows.
        const auto pages = sheet->pageRows();
        for (const QRect &m : sheet->merges()) {
            const auto within = [&](const QPair<int, int> &p) { return m.top() >= p.first && m.bottom() <= p.second; };
            EXPECT_TRUE(std::any_of(pages.begin(), pages.end(), within))
                << count << " lines: rows " << m.top() << "-" << m.bottom();
        }
    }
}

TEST_F(Voucher, PrintedVoucherShowsTheTextsInTheirBoxes)
{
    auto w = open({line(QStringLiteral("A1"), QStringLiteral("100.50")), line(QStringLiteral("A2"), QStringLiteral("20"))});
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btn3")), Qt::LeftButton);
    ASSERT_EQ(printer->printed().size(), 1);
    const PdfContent pdf = readPdf(printer->printed().first());
    ASSERT_EQ(pdf.pages.size(), 1);
    const auto *sheet = cellOf(*w)->sheet(0);
    // Each entry pairs an expected text with the sheet cell it must be printed in.
    const struct {
        int col, row;
        QString text;
    } expects[] = {{4, 12, QStringLiteral("（大写）壹佰贰拾元零伍角整")},
                   {8, 12, QStringLiteral("￥120.5")},
                   {0, 7, QStringLiteral("A1")},
                   {0, 8, QStringLiteral("A2")},
                   {8, 2, QStringLiteral("320260315000123")},
                   {0, 1, QStringLiteral("税收电子缴款凭证")}};
    for (const auto &e : expects) {
        const auto hits = pdf.findExact(e.text);
        ASSERT_EQ(hits.size(), 1) << e.text.toStdString() << " in: " << pdf.allText().toStdString();
        // The cell's rectangle in millimetres, widened by 0.5 mm on each side for rounding. The
        // found text's centre must fall inside it.
        const QRectF box = vpt::report::blockRectMm(*sheet, e.col, e.row).adjusted(-0.5, -0.5, 0.5, 0.5);
        EXPECT_TRUE(box.contains(hits[0].boxMm.center())) << e.text.toStdString();
    }
}

TEST_F(Voucher, SavedAsPdfWithTheTotalInWords)
{
    auto w = open({line(QStringLiteral("A1"), QStringLiteral("100.50"))});
    // btn_Pdf exports a file only: one export is expected and nothing printed.
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btn_Pdf")), Qt::LeftButton);
    ASSERT_EQ(printer->exported().size(), 1);
    EXPECT_TRUE(printer->printed().isEmpty());
    EXPECT_EQ(readPdf(printer->exported().first()).findExact(QStringLiteral("（大写）壹佰元零伍角整")).size(), 1);
}

TEST_F(Voucher, WindowHasItsCaptionSizeButtonsAndPanel)
{
    auto w = open({line(QStringLiteral("A1"), QStringLiteral("1"))});
    EXPECT_EQ(w->windowTitle(), QStringLiteral("缴款凭证信息打印"));
    EXPECT_EQ(w->size(), QSize(1076, 749));
    const auto *print = w->findChild<QPushButton *>(QStringLiteral("btn3"));
    const auto *preview = w->findChild<QPushButton *>(QStringLiteral("btn1"));
    ASSERT_NE(print, nullptr);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(print->text(), QStringLiteral("打印"));
    EXPECT_EQ(preview->text(), QStringLiteral("打印预览"));
    // The button bar is 41 px high and the sheet's panel starts directly below it at y 41.
    EXPECT_EQ(print->parentWidget()->height(), 41);
    const auto *panel = w->findChild<QWidget *>(QStringLiteral("brixpnl1"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(cellOf(*w)->parentWidget(), panel);
    EXPECT_EQ(panel->y(), 41);
}

TEST_F(Voucher, WithoutPrinterBothButtonsSayTheSame)
{
    // With no printer installed, both print and preview show the same message and the fixture
    // records no job.
    removePrinters();
    auto w = open({line(QStringLiteral("A1"), QStringLiteral("1"))});
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btn3")), Qt::LeftButton);
    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btn1")), Qt::LeftButton);
    EXPECT_EQ(dialogs->messages(), QStringList({QStringLiteral("系统没有安装打印机,不能打印!"),
                                                QStringLiteral("系统没有安装打印机,不能打印!")}));
    EXPECT_TRUE(printer->printed().isEmpty());
    EXPECT_TRUE(printer->previewed().isEmpty());
}

} // namespace
