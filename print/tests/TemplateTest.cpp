// The template text format: what a line does, and that a broken line costs
// only itself.
#include "print/report/TemplateReader.h"

#include <gtest/gtest.h>

using namespace vpt::report;

namespace {

const QString kBase = QStringLiteral(
    "sheet \"表\"\n"
    "paper A4 portrait\n"
    "margins 10 12 10 12\n"
    "font 宋体 9\n"
    "columns 20*3 30\n"
    "rows 8 6*4\n"
    "merge 0,3:1,3\n");

TEST(TemplateFormat, ReadsGeometryTextsMergesAndLines)
{
    // The escaped backslash-n inside the quoted text becomes a real line break in the cell.
    const auto r = parseTemplate(kBase + QStringLiteral(
        "text 0,0 \"车辆购置税\\n纳税申报表\" font=黑体 size=16 bold align=center\n"
        "merge 0,0:3,0\n"
        "caption 2,3 \"银行账号\"\n"
        "style 1,1:2,2 align=right valign=top nowrap\n"
        "grid 0,1:3,4\n"
        "frame 0,1:3,4 thick\n"
        "line top 0,0:3,0 none\n"));
    ASSERT_EQ(r.problems, QStringList());
    ASSERT_EQ(r.report.sheets.size(), 1);
    const Sheet &s = r.report.sheets.first();
    EXPECT_EQ(s.name, QStringLiteral("表"));
    EXPECT_EQ(s.columnCount(), 4);
    EXPECT_EQ(s.rowCount(), 5);
    EXPECT_DOUBLE_EQ(s.totalWidth(), 90.0);
    EXPECT_DOUBLE_EQ(s.totalHeight(), 32.0);
    EXPECT_EQ(s.page.margins, QMarginsF(10, 12, 10, 12));
    EXPECT_EQ(s.cell(0, 0).text, QStringLiteral("车辆购置税\n纳税申报表"));
    EXPECT_EQ(s.cell(0, 0).style.family, QStringLiteral("黑体"));
    EXPECT_TRUE(s.cell(0, 0).style.bold);
    EXPECT_EQ(s.cell(0, 0).style.hAlign, HAlign::Center);
    EXPECT_EQ(s.cell(3, 4).style.family, QStringLiteral("宋体"));
    EXPECT_EQ(s.cell(2, 3).caption, QStringLiteral("银行账号"));
    EXPECT_EQ(s.cell(2, 2).style.hAlign, HAlign::Right);
    EXPECT_FALSE(s.cell(2, 2).style.wrap);
    // The style block covers columns 1-2 and rows 1-2; cell 3,3 lies outside it and keeps the
    // default wrap.
    EXPECT_TRUE(s.cell(3, 3).style.wrap);
    // merge 0,0:3,0 spans all four columns of row 0, so any cell in it reports QRect(0, 0, 4, 1);
    // cell 1,0 is covered, while 0,0 holds the text.
    EXPECT_EQ(s.blockAt(2, 0), QRect(0, 0, 4, 1));
    EXPECT_TRUE(s.isCovered(1, 0));
    EXPECT_FALSE(s.isCovered(0, 0));
    // The frame overrides the grid on the outline only.
    EXPECT_EQ(s.topEdge(1, 1), Line::Thick);
    EXPECT_EQ(s.topEdge(1, 2), Line::Thin);
    // Edges are indexed by their position: leftEdge(4, 3) is the right side of column 3, and
    // topEdge(1, 5) is the bottom of row 4, both on the frame.
    EXPECT_EQ(s.leftEdge(4, 3), Line::Thick);
    EXPECT_EQ(s.leftEdge(2, 3), Line::Thin);
    EXPECT_EQ(s.topEdge(1, 5), Line::Thick);
    // The line command set row 0's top edge to None.
    EXPECT_EQ(s.topEdge(1, 0), Line::None);
}

// A single bad line appended to kBase, with a name for the generated test.
struct BrokenLine {
    const char *name;
    const char *line;
};

class TemplateBrokenLine : public testing::TestWithParam<BrokenLine> {};

// A broken line is reported with its number and skipped; the lines after it
// still take effect.
TEST_P(TemplateBrokenLine, IsSkippedAndReported)
{
    const auto r = parseTemplate(kBase + QString::fromUtf8(GetParam().line) +
                                 QStringLiteral("\ntext 1,1 \"后面的行\"\n"));
    // Only the bad line is reported; the text line after it still applies, and the column count
    // stays 4, so a rejected columns line changes nothing.
    ASSERT_EQ(r.problems.size(), 1) << r.problems.join(u'\n').toStdString();
    EXPECT_TRUE(r.problems.first().startsWith(QStringLiteral("line 8:"))) << r.problems.first().toStdString();
    ASSERT_EQ(r.report.sheets.size(), 1);
    EXPECT_EQ(r.report.sheets.first().cell(1, 1).text, QStringLiteral("后面的行"));
    EXPECT_EQ(r.report.sheets.first().columnCount(), 4);
}

// OverlappingMerge runs through row 3 of column 1, inside kBase's merge. 4294967296 is 2^32, one
// past the unsigned 32-bit range. Column 255 and row 65535 are each within their limits, but a
// sheet reaching both would have 256 × 65536 = 16,777,216 cells.
INSTANTIATE_TEST_SUITE_P(
    Lines, TemplateBrokenLine,
    testing::Values(BrokenLine{"UnclosedQuote", "text 0,0 \"没有结束"},
                    BrokenLine{"UnknownCommand", "colour 0,0 red"},
                    BrokenLine{"BadCell", "text a,b \"x\""},
                    BrokenLine{"NegativeWidth", "columns 10 -3"},
                    BrokenLine{"UnknownStyleWord", "style 0,0 blink"},
                    BrokenLine{"BadAlignment", "style 0,0 align=middle"},
                    BrokenLine{"OverlappingMerge", "merge 1,2:1,4"},
                    BrokenLine{"BadLineWeight", "grid 0,0:1,1 heavy"},
                    BrokenLine{"BadPaper", "paper Q9"},
                    BrokenLine{"CellBeyondTheLimits", "text 300,0 \"x\""},
                    BrokenLine{"CoordinateBeyondAnInt", "text 4294967296,0 \"x\""},
                    BrokenLine{"TooManyColumns", "columns 1*300"},
                    // Within the column and row limits, but 16 million cells.
                    BrokenLine{"TextBeyondTheCellBudget", "text 255,65535 \"x\""},
                    BrokenLine{"GridBeyondTheCellBudget", "grid 0,0:255,65535"},
                    BrokenLine{"LineBeyondTheCellBudget", "line bottom 255,65535"},
                    BrokenLine{"MergeBeyondTheCellBudget", "merge 200,60000:255,65535"}),
    [](const testing::TestParamInfo<BrokenLine> &info) { return std::string(info.param.name); });

TEST(TemplateFormat, LinesBeforeAnySheetAreReported)
{
    // The first columns line has no sheet to apply to and is the one problem; sheet a then gets a
    // single 5 mm column.
    const auto r = parseTemplate(QStringLiteral("columns 10 10\nsheet \"a\"\ncolumns 5\n"));
    EXPECT_EQ(r.problems.size(), 1);
    ASSERT_EQ(r.report.sheets.size(), 1);
    EXPECT_EQ(r.report.sheets.first().columnCount(), 1);
}

TEST(TemplateFormat, AbsentFileIsNotOpened)
{
    // readTemplate returns no sheet and opened false here, whereas TCell::openTemplate leaves a
    // blank sheet for an absent file.
    const auto r = readTemplate(QStringLiteral("/nonexistent/folder/表.cll"));
    EXPECT_FALSE(r.opened);
    EXPECT_TRUE(r.report.sheets.isEmpty());
}

} // namespace

// The shipped templates: read without a problem, on A4, and every cell the
// windows fill is the top-left cell of its block (a covered cell would swallow
// its text unseen).
#include "print/forms/PrintCells.h"
#include "store/dict/DdUtil.h"

namespace {

// Checks are non-fatal; value(0) yields a default Sheet when nothing was read, so the caller's
// checks still run and report.
Sheet shippedSheet(const char *name)
{
    const auto r = readTemplate(QStringLiteral(VPT_CONFIG_DIR "/") + QString::fromUtf8(name));
    EXPECT_TRUE(r.opened) << name;
    EXPECT_EQ(r.problems, QStringList()) << name;
    EXPECT_EQ(r.report.sheets.size(), 1) << name;
    return r.report.sheets.value(0);
}

// Each filled cell must lie on the sheet and be a block's top-left cell rather than a covered one.
// Its block's right edge, which is the left margin plus columnLeft of the next column, must stay
// within the paper width minus the right margin, with 0.01 mm allowed for rounding.
void expectFillable(const Sheet &s, const QVector<vpt::CellText> &cells)
{
    for (const vpt::CellText &c : cells) {
        EXPECT_TRUE(s.contains(c.col, c.row)) << c.col << "," << c.row;
        EXPECT_FALSE(s.isCovered(c.col, c.row)) << c.col << "," << c.row;
        // Each filled block sits inside the printable width of one page.
        EXPECT_LE(s.page.margins.left() + s.columnLeft(s.blockAt(c.col, c.row).right() + 1),
                  s.page.paperMm().width() - s.page.margins.right() + 0.01);
    }
}

TEST(ShippedTemplates, DeclarationFormHasEveryFilledCell)
{
    const Sheet s = shippedSheet("车辆购置税纳税申报表.cll");
    EXPECT_NEAR(s.page.paperMm().width(), 210.0, 0.1);
    EXPECT_NEAR(s.page.paperMm().height(), 297.0, 0.1);
    EXPECT_EQ(s.pageRows().size(), 1);
    TWssbxx r;
    r.BSDTMC = QStringLiteral("厅");
    // Even with a dictionary path that does not exist, declarationFormCells still lists the cells.
    const vpt::TDdUtil noDictionary(QStringLiteral("/nonexistent/CgsMcDm.xml"));
    auto cells = vpt::declarationFormCells(r, noDictionary);
    // The code's block at 7,1 is added so it gets the same checks as the text cells.
    cells.append({7, 1, QString()}); // the 2D code's block
    expectFillable(s, cells);
    // The code's block keeps roughly the 1575 x 675 shape of the code.
    const QRect code = s.blockAt(7, 1);
    const double w = s.columnLeft(code.right() + 1) - s.columnLeft(code.left());
    const double h = s.rowTop(code.bottom() + 1) - s.rowTop(code.top());
    // 1575 / 675 is about 2.33, so a block more than twice as wide as it is high stays near the
    // code's shape.
    EXPECT_GT(w / h, 2.0);
}

TEST(ShippedTemplates, VoucherHasEveryFilledCellAndFiveLineRows)
{
    const Sheet s = shippedSheet("车购税缴款打印凭证.cll");
    EXPECT_NEAR(s.page.paperMm().width(), 210.0, 0.1);
    // Five default TPzdyxx entries stand for a voucher with five line rows.
    QList<TPzdyxx> five(5);
    expectFillable(s, vpt::voucherCells(five, {}));
    // kVoucherTotalRow must be the row whose column 0 holds the total label.
    EXPECT_EQ(s.cell(0, vpt::kVoucherTotalRow).text, QStringLiteral("金额合计"));
}

} // namespace
