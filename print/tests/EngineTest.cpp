// The sheet model and the report control: growing, inserting rows, paging,
// and printing through the printing service into a PDF that is read back.
#include "PdfText.h"
#include "print/report/ReportPainter.h"
#include "print/report/TCell.h"
#include "print/report/TemplateReader.h"
#include "print/services/PdfPrintService.h"

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace vpt::report;

namespace {

// Builds a four-column sheet with rows of 10, 8, 8 and 12 mm. Row 1 has a merge over columns 0 and
// 1 and a caption in column 2, and rows 1 and 2 carry a thin grid. Row 3 holds the total text in a
// merged pair inside a thick frame. The parse result's problems are not checked here.
Sheet voucherLikeSheet()
{
    auto r = parseTemplate(QStringLiteral(
        "sheet \"凭证\"\nfont 宋体 9\ncolumns 20*4\nrows 10 8 8 12\n"
        "merge 0,1:1,1\nmerge 0,3:1,3\ngrid 0,1:3,2\nframe 0,3:3,3 thick\n"
        "caption 2,1 \"金额\"\ntext 0,3 \"合计\"\n"));
    return r.report.sheets.first();
}

TEST(SheetModel, InsertedRowsCopyTheRowAboveAndPushTheRestDown)
{
    Sheet s = voucherLikeSheet();
    s.cell(0, 2).text = QStringLiteral("第二行");
    // Inserting two rows before row 3 makes row 2 the model, so rows 3 and 4 are new and the total
    // row moves from 3 to 5.
    s.insertRows(3, 2);

    EXPECT_EQ(s.rowCount(), 6);
    EXPECT_EQ(s.cell(0, 5).text, QStringLiteral("合计"));
    EXPECT_EQ(s.blockAt(0, 5), QRect(0, 5, 2, 1));   // the total's merge moved
    EXPECT_TRUE(s.cell(0, 3).text.isEmpty());         // new rows are empty
    EXPECT_DOUBLE_EQ(s.rowHeight(3), 8.0);            // and as high as row 2
    EXPECT_DOUBLE_EQ(s.rowHeight(5), 12.0);
    EXPECT_EQ(s.leftEdge(2, 4), Line::Thin);          // with row 2's lines
    EXPECT_EQ(s.topEdge(1, 3), Line::Thin);
    EXPECT_EQ(s.topEdge(1, 4), Line::Thin);
    // Edge indexes run from 0 to rowCount, so topEdge(1, 5) is the frame's top and topEdge(1, 6)
    // its bottom, under the last row.
    EXPECT_EQ(s.topEdge(1, 5), Line::Thick);          // total frame kept
    EXPECT_EQ(s.topEdge(1, 6), Line::Thick);
    // Row 1's caption in column 2 is not repeated, because the model here is row 2, which has
    // none.
    EXPECT_EQ(s.cell(2, 4).caption, QString());
}

TEST(SheetModel, MergesOfTheModelRowAreRepeated)
{
    Sheet s = voucherLikeSheet();
    s.insertRows(2, 1); // row 1 is the model; it has a merge 0..1
    // The new row 2 gets the model row's merge over columns 0-1 and its caption, one row lower.
    EXPECT_EQ(s.blockAt(1, 2), QRect(0, 2, 2, 1));
    EXPECT_EQ(s.cell(2, 2).caption, QStringLiteral("金额"));
}

TEST(SheetModel, TallSheetsBreakBetweenRows)
{
    Sheet s(3, 100, 20, 10);         // 1000 mm of rows
    s.page.margins = QMarginsF(10, 10, 10, 10);
    const auto pages = s.pageRows(); // 277 mm usable on A4: 27 rows a page
    // 27 rows take 270 mm, so the pages hold rows 0-26, 27-53, 54-80 and 81-99.
    ASSERT_EQ(pages.size(), 4);
    EXPECT_EQ(pages[0], qMakePair(0, 26));
    EXPECT_EQ(pages[1], qMakePair(27, 53));
    EXPECT_EQ(pages[3].second, 99);
}

// One page-break case: a merged block in a 60-row sheet, the expected first and last row of each
// page, and a name that also names the generated test.
struct BreakCase {
    const char *name;
    QRect merge;                      // x = column, y = row
    QVector<QPair<int, int>> pages;
};

class PageBreaks : public testing::TestWithParam<BreakCase> {};

// A page break falls before a merged block that would straddle it, so a box
// such as the voucher's stamp field never comes out in two halves. Only a
// block taller than a page is cut, where the page is full.
TEST_P(PageBreaks, KeepMergedBlocksOnOnePage)
{
    Sheet s(3, 60, 20, 10);          // 27 rows of 10 mm fit on a page
    s.page.margins = QMarginsF(10, 10, 10, 10);
    // ASSERT ends the case if merge refuses the block, so pageRows is never compared on a sheet
    // without it.
    ASSERT_TRUE(s.merge(GetParam().merge));
    EXPECT_EQ(s.pageRows(), GetParam().pages);
}

// Without a merge the pages are 0-26, 27-53 and 54-59. AcrossTheBreak covers rows 25-28, over the
// 26/27 break, so page 1 ends at 24. The next two blocks end on or start after a break and keep
// the plain split. TallerThanAPage spans rows 10-49: the page breaks before row 10, the block is
// cut after 27 rows at 36, and rows 37-59 fit in 230 mm.
INSTANTIATE_TEST_SUITE_P(
    Blocks, PageBreaks,
    testing::Values(BreakCase{"AcrossTheBreak", QRect(0, 25, 2, 4), {{0, 24}, {25, 51}, {52, 59}}},
                    BreakCase{"EndingAtTheBreak", QRect(0, 24, 2, 3), {{0, 26}, {27, 53}, {54, 59}}},
                    BreakCase{"StartingAfterTheBreak", QRect(1, 27, 1, 2), {{0, 26}, {27, 53}, {54, 59}}},
                    BreakCase{"TallerThanAPage", QRect(0, 10, 1, 40), {{0, 9}, {10, 36}, {37, 59}}}),
    [](const testing::TestParamInfo<BreakCase> &info) { return std::string(info.param.name); });

// Each test gets its own temporary directory and a PDF print service writing into its out folder;
// printed() and previewed() list the files, which the tests read by index in call order.
class ReportControl : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        printer = &vpt::PdfPrintService::install(dir.filePath(QStringLiteral("out")));
    }
    // Unsetting the service keeps the next test from writing through a service that points into
    // this test's removed directory.
    void TearDown() override { vpt::setPrintService(nullptr); }

    // A failed open is only an EXPECT failure, so the path is still returned even when nothing was
    // written.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    QTemporaryDir dir;
    vpt::PdfPrintService *printer = nullptr;
};

TEST_F(ReportControl, AbsentOrEmptyTemplateLeavesABlankSheetThatStillTakesText)
{
    // The first path names no file, the second an empty one; both must leave exactly one blank
    // sheet.
    for (const QString &path : {dir.filePath(QStringLiteral("missing.cll")),
                                write(QStringLiteral("empty.cll"), QByteArray())}) {
        TCell cell;
        cell.clear(0, cell.sheetCount());
        EXPECT_EQ(cell.openTemplate(path), 0) << path.toStdString();
        EXPECT_EQ(cell.sheetCount(), 1);
        cell.setCellText(12, 60, QStringLiteral("超出范围"));
        EXPECT_EQ(cell.cellText(12, 60), QStringLiteral("超出范围"));
        // Printing the blank sheet still succeeds, one PDF per path, hence two files after the
        // loop.
        EXPECT_TRUE(cell.printSheet(0, false));
    }
    EXPECT_EQ(printer->printed().size(), 2);
}

TEST_F(ReportControl, CoordinatesBeyondTheLimitsAreIgnored)
{
    TCell cell;
    // Column 100000, row 10000000 and column -1 are each out of range and dropped.
    cell.setCellText(100000, 3, QStringLiteral("远"));
    cell.setCellText(3, 10000000, QStringLiteral("远"));
    cell.setCellText(-1, 3, QStringLiteral("负"));
    cell.setCellText(255, 65535, QStringLiteral("角")); // each within its limit, together 16 million cells
    // The insert is refused as well: the sheet stays at a fresh control's 13 columns by 40 rows,
    // so none of these calls grew it.
    cell.insertRows(10, 60000);
    EXPECT_EQ(cell.sheet(0)->columnCount(), 13);
    EXPECT_EQ(cell.sheet(0)->rowCount(), 40);
    EXPECT_EQ(cell.cellText(-1, 3), QString());
}

TEST_F(ReportControl, PicturesThatAreNoImagesAreNotPlaced)
{
    TCell cell;
    // The file has the .bmp suffix but holds text, so the name alone must not make it a picture.
    const QString junk = write(QStringLiteral("junk.bmp"), QByteArray("not a picture"));
    EXPECT_FALSE(cell.insertPicture(1, 1, junk, 3));
    EXPECT_FALSE(cell.insertPicture(1, 1, dir.filePath(QStringLiteral("none.bmp")), 3));
    EXPECT_FALSE(cell.hasPicture(1, 1));

    // QImage::save picks the format from the .bmp suffix of the path.
    QImage img(30, 10, QImage::Format_RGB32);
    img.fill(Qt::black);
    const QString good = dir.filePath(QStringLiteral("good.bmp"));
    ASSERT_TRUE(img.save(good));
    EXPECT_TRUE(cell.insertPicture(1, 1, good, 3));
    EXPECT_TRUE(cell.hasPicture(1, 1));
}

TEST_F(ReportControl, PrintsEachSheetWithTextsInTheirCells)
{
    // Sheet one is A5 landscape with left and top margins of 20 and 15, columns 30/40/40 and three
    // 10 mm rows. Sheet two is A4 with two columns and forty 10 mm rows.
    const QString path = write(QStringLiteral("t.cll"), QStringLiteral(
        "sheet \"一\"\npaper A5 landscape\nmargins 20 15 20 15\nfont 宋体 10\ncolumns 30 40 40\nrows 10*3\n"
        "text 0,0 \"标题\"\ngrid 0,0:2,2\n"
        "sheet \"二\"\npaper A4\nmargins 10 10 10 10\nfont 宋体 10\ncolumns 50 50\nrows 10*40\n").toUtf8());
    TCell cell;
    ASSERT_EQ(cell.openTemplate(path), 1);
    ASSERT_EQ(cell.sheetCount(), 2);
    // setCellText writes to the selected sheet, so each sheet is selected before its text.
    cell.selectSheet(0);
    cell.setCellText(1, 2, QStringLiteral("纳税人甲"));
    cell.selectSheet(1);
    cell.setCellText(1, 35, QStringLiteral("第二页"));
    // Each printSheet call adds one PDF, read back below as printed()[0] and printed()[1].
    ASSERT_TRUE(cell.printSheet(0, false));
    ASSERT_TRUE(cell.printSheet(1, false));
    ASSERT_EQ(printer->printed().size(), 2);

    const PdfContent first = readPdf(printer->printed()[0]);
    ASSERT_EQ(first.pages.size(), 1);
    // A5 in landscape is 210 by 148 mm; the half-millimetre tolerance absorbs point rounding.
    EXPECT_NEAR(first.pages[0].sizeMm.width(), 210.0, 0.5);
    EXPECT_NEAR(first.pages[0].sizeMm.height(), 148.0, 0.5);
    const auto hits = first.find(QStringLiteral("纳税人甲"));
    ASSERT_EQ(hits.size(), 1) << first.allText().toStdString();
    // Column 1 starts 20 + 30 mm from the left, row 2 at 15 + 20 mm from the top.
    EXPECT_NEAR(hits[0].boxMm.left(), 50.8, 1.0);
    // Row 2 spans 35 to 45 mm from the page top, so the word's box must lie inside that band.
    EXPECT_GT(hits[0].boxMm.top(), 35.0);
    EXPECT_LT(hits[0].boxMm.bottom(), 45.0);
    EXPECT_EQ(first.find(QStringLiteral("标题")).size(), 1);

    // 40 rows of 10 mm do not fit on one A4 page: row 35 lands on page 2.
    const PdfContent second = readPdf(printer->printed()[1]);
    // A4 minus 20 mm of margins leaves 277 mm, or 27 rows, so rows 27-39 go to a second page; page
    // indexes start at 0, hence page 1 for row 35.
    ASSERT_EQ(second.pages.size(), 2);
    const auto late = second.find(QStringLiteral("第二页"));
    ASSERT_EQ(late.size(), 1);
    EXPECT_EQ(late[0].page, 1);
}

TEST_F(ReportControl, DoubleClickEditsACellOnlyWhenTheGridIsNotReadOnly)
{
    // Three columns and three rows, with columns 1 and 2 of row 1 merged.
    const QString path = write(QStringLiteral("edit.cll"), QStringLiteral(
        "sheet \"一\"\nfont 宋体 10\ncolumns 30 40 40\nrows 10*3\nmerge 1,1:2,1\n").toUtf8());
    TCell cell;
    ASSERT_EQ(cell.openTemplate(path), 1);
    // Sizing and showing the control gives the page widget geometry, so view positions map to
    // cells.
    cell.resize(900, 700);
    cell.show();
    // Widgets are found by object name; while the grid is read-only, no editor is created by the
    // double click.
    auto *pages = cell.findChild<QWidget *>(QStringLiteral("cellPages"));
    ASSERT_NE(pages, nullptr);
    // A point in the right half of the merged block edits its top-left cell.
    const QPoint inBlock = cell.cellRectInView(2, 1).center();

    cell.setGridReadOnly(true);
    QTest::mouseDClick(pages, Qt::LeftButton, {}, inBlock);
    EXPECT_EQ(cell.findChild<QLineEdit *>(QStringLiteral("cellEditor")), nullptr);

    cell.setGridReadOnly(false);
    QTest::mouseDClick(pages, Qt::LeftButton, {}, inBlock);
    auto *editor = cell.findChild<QLineEdit *>(QStringLiteral("cellEditor"));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    // selectAll makes the typed text replace whatever the editor showed.
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("HT-77"));
    // Return commits to the block's top-left cell, leaves the covered cell empty and hides the
    // editor.
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(cell.cellText(1, 1), QStringLiteral("HT-77"));
    EXPECT_EQ(cell.cellText(2, 1), QString());
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(ReportControl, PreviewGoesThroughTheService)
{
    TCell cell;
    cell.setCellText(0, 0, QStringLiteral("预览"));
    // This call's output lands in previewed() only, and that file is read back like a printed one.
    cell.printPreview(true);
    ASSERT_EQ(printer->previewed().size(), 1);
    EXPECT_TRUE(printer->printed().isEmpty());
    EXPECT_EQ(readPdf(printer->previewed()[0]).find(QStringLiteral("预览")).size(), 1);
}

} // namespace
