// The declaration form window: the cells it fills for each kind of
// declaration, the price and hall rules, the 2D code, and what comes out of
// the printer.
#include "PdfText.h"
#include "SampleRecords.h"
#include "PrintFixture.h"
#include "print/ewm/DeclarationCode.h"
#include "print/forms/PrintCells.h"
#include "print/forms/Tfrm_Report.h"
#include "print/report/ReportPainter.h"
#include "print/report/TCell.h"

#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTest>

namespace {

TWssbxx newCar()
{
    // A new-car declaration (kind 1) with its price, taxable price and tax.
    TWssbxx r = sampleDeclaration();
    r.SBZL = QStringLiteral("1");
    r.FSZL_GZDSX = QStringLiteral("1");
    r.FPXX_JDCHSJG = QStringLiteral("170000.00");
    r.SKJSXX_SBJSJG = QStringLiteral("150442.48");
    r.SKJSXX_YNSE = QStringLiteral("15044.25");
    r.BSDTMC = QStringLiteral("朝阳区第一税务所办税服务厅");
    return r;
}

TWssbxx exempt()
{
    // Kind 2, with the taxpayer number as the document kind.
    TWssbxx r = sampleDeclaration();
    r.SBZL = QStringLiteral("2");
    r.GCR_SFZJZL = QStringLiteral("纳税人识别号");
    r.SKJSXX_SBJSJG = QStringLiteral("120000.00");
    r.FSZL_MSTJ = QStringLiteral("新能源汽车");
    return r;
}

TWssbxx refund()
{
    // Kind 3, with a category that is missing from the code table and a hall name made only of
    // blanks and a tab.
    TWssbxx r = sampleDeclaration();
    r.SBZL = QStringLiteral("3");
    r.FSZL_CLLB = QStringLiteral("不在代码表里");
    r.SKJSXX_SBJSJG = QStringLiteral("98000.00");
    r.BSDTMC = QStringLiteral("  \t ");
    return r;
}

TWssbxx twoDCode(const QString &place)
{
    // Kind 4, with the purchase-place flag passed in and the amounts that the price rules use.
    TWssbxx r = sampleDeclaration();
    r.SBZL = QStringLiteral("4");
    r.FSZL_GZDSX = place;
    r.FSZL_JDCBHSHJ = QStringLiteral("100000.00");
    r.FSZL_JWFY = QStringLiteral("无");           // not a number: counts as 0
    r.QTYXPZMC = QStringLiteral("购车合同");
    r.QTYXPZHM = QStringLiteral("HT-2026-001");
    r.QTYXPZJG = QStringLiteral("500.5");
    r.FSZL_GSWSJG = QStringLiteral("80000");
    r.FSZL_GS = QStringLiteral("12000.00");
    r.FSZL_XFS = QStringLiteral("9000.25");
    r.FSZL_HGGSZYJKSHM = QStringLiteral("HG0001");
    return r;
}

// Amount texts the number reader would take as "not a number" or infinity.
TWssbxx twoDCodeWithOddAmounts()
{
    // Amount texts such as "nan" and "inf" must not be taken as numbers.
    TWssbxx r = twoDCode(QStringLiteral("1"));
    r.FSZL_JDCBHSHJ = QStringLiteral("nan");
    r.FSZL_JWFY = QStringLiteral("inf");
    return r;
}

// One case: a record, whether the 2D code is on, and the cell texts expected for it.
struct FormCase {
    const char *name;
    TWssbxx record;
    bool twoD;
    QVector<vpt::CellText> expected;
};

class DeclarationForm : public PrintFixture, public testing::WithParamInterface<FormCase> {};

TEST_P(DeclarationForm, FillsTheCellsOfItsKind)
{
    const FormCase &c = GetParam();
    Tfrm_Report w;
    // The record and the 2D-code choice are set before the window is shown.
    w.setRecord(c.record);
    w.set2DCode(c.twoD);
    w.show();
    auto *cell = w.findChild<TCell *>(QStringLiteral("cell"));
    ASSERT_NE(cell, nullptr);
    // The template on disk must be read without a single skipped line.
    EXPECT_EQ(cell->templateProblems(), QStringList());
    for (const vpt::CellText &e : c.expected)
        EXPECT_EQ(cell->cellText(e.col, e.row), e.text) << "cell " << e.col << "," << e.row;
    // Cell 7,1 holds a picture only when the 2D code is on, and the bitmap file must exist only
    // then.
    EXPECT_EQ(cell->hasPicture(7, 1), c.twoD);
    EXPECT_EQ(QFile::exists(appDir + QStringLiteral("Temp/EWMSB.bmp")), c.twoD);
    // In every case the grid is read-only and no message box appears.
    EXPECT_TRUE(cell->gridReadOnly());
    EXPECT_TRUE(dialogs->messages().isEmpty());
}

// The cells common to every case.
QVector<vpt::CellText> commonCells()
{
    // The cells filled the same way for every kind, given as column, row and text.
    return {{0, 3, QStringLiteral("填表日期：2026年03月15日")},
            {2, 4, QStringLiteral("王小明")},
            {2, 6, QStringLiteral("5261")},
            {10, 6, QStringLiteral("410")},
            {2, 7, QStringLiteral("13800138000")},
            {10, 7, QStringLiteral("北京市朝阳区建国路88号")},
            {7, 8, QStringLiteral("上汽大众汽车有限公司")},
            {10, 9, QStringLiteral("大众")},
            {2, 9, QStringLiteral("WCA123456789012")},
            {2, 10, QStringLiteral("LSVAU2180N2123456")},
            {10, 10, QStringLiteral("EA211998877")},
            {2, 11, QStringLiteral("5")},
            {7, 11, QStringLiteral("1500")},
            {12, 11, QStringLiteral("1498")},
            {2, 12, QStringLiteral("011002300111")},
            {2, 13, QStringLiteral("00012345")},
            {3, 17, QStringLiteral("2026-03-10")},
            {0, 20, QStringLiteral("顺达代理服务有限公司")},
            {2, 27, QStringLiteral("顺达代理服务有限公司")},
            {2, 28, QStringLiteral("张三")},
            {2, 29, QStringLiteral("居民身份证")},
            {2, 30, QStringLiteral("110101198501011111")}};
}

QVector<vpt::CellText> with(QVector<vpt::CellText> extra)
{
    // The case's own cells come after the common ones; where a position repeats, both expectations
    // are checked.
    return commonCells() + extra;
}

const QString kNoHall; // the template leaves the hall line empty

// Price cell 11,17: kinds 1 to 3 take the declared taxable price (150442.48, 120000.00, 98000.00).
// Kind 4 bought inside takes 100000.00 + 500.5 = 100500.50; bought outside it takes 80000 + 12000
// + 9000.25 = 101000.25. A "nan" counts as 0, which leaves 500.50, and with no place the price is
// 0.00. Cell 11,12 shows charges outside the price as typed.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DeclarationForm,
    testing::Values(
        FormCase{"NewCar", newCar(), false,
                 with({{10, 4, QStringLiteral("居民身份证")},
                       {10, 5, QStringLiteral("110101199003071234")},
                       {2, 8, QStringLiteral("1")},
                       {7, 12, QStringLiteral("170000.00")},
                       {11, 12, QStringLiteral("0.00")},
                       {11, 17, QStringLiteral("150442.48")},
                       {0, 37, QStringLiteral("办税服务厅:朝阳区第一税务所办税服务厅")}})},
        FormCase{"ExemptWithTaxpayerNumber", exempt(), false,
                 with({{10, 4, QStringLiteral("税务登记证")},
                       {10, 5, QStringLiteral("91110105MA01ABCD2X")},
                       {7, 12, QString()},
                       {11, 17, QStringLiteral("120000.00")},
                       {0, 37, kNoHall}})},
        FormCase{"RefundWithBlankHallAndUnknownCategory", refund(), false,
                 with({{2, 8, QString()}, {11, 17, QStringLiteral("98000.00")}, {0, 37, kNoHall}})},
        FormCase{"TwoDCodeBoughtInside", twoDCode(QStringLiteral("1")), true,
                 with({{11, 17, QStringLiteral("100500.50")},
                       {11, 12, QStringLiteral("无")},
                       {1, 14, QStringLiteral("购车合同")},
                       {4, 14, QStringLiteral("HT-2026-001")},
                       {8, 14, QStringLiteral("500.5")},
                       {7, 15, QStringLiteral("HG0001")},
                       {5, 16, QStringLiteral("80000")},
                       {9, 16, QStringLiteral("12000.00")},
                       {12, 16, QStringLiteral("9000.25")}})},
        FormCase{"TwoDCodeChargesOutsideThePriceAreNotTaxed",
                 [] {
                     TWssbxx r = twoDCode(QStringLiteral("1"));
                     // Only the charges outside the price change, and the total stays 100500.50.
                     r.FSZL_JWFY = QStringLiteral("300.00");
                     return r;
                 }(),
                 true, with({{11, 17, QStringLiteral("100500.50")}, {11, 12, QStringLiteral("300.00")}})},
        FormCase{"TwoDCodeBoughtOutside", twoDCode(QStringLiteral("2")), true,
                 with({{11, 17, QStringLiteral("101000.25")}})},
        FormCase{"TwoDCodeWithAmountsThatAreNoNumbers", twoDCodeWithOddAmounts(), true,
                 with({{11, 17, QStringLiteral("500.50")}, {11, 12, QStringLiteral("inf")}})},
        FormCase{"TwoDCodeWithoutPurchasePlace", twoDCode(QString()), true,
                 with({{11, 17, QStringLiteral("0.00")}, {0, 37, kNoHall}})}),
    [](const testing::TestParamInfo<FormCase> &info) { return std::string(info.param.name); });

class DeclarationFormWindow : public PrintFixture {};

TEST_F(DeclarationFormWindow, PrintsTheFormWithEachTextInItsBox)
{
    // Prints with the print button and checks that each text lands inside its own cell block on an
    // A4 page.
    Tfrm_Report w;
    TWssbxx r = newCar();
    // With the taxpayer number as the document kind, cells 10,4 and 10,5 are filled from the same
    // branch as in the exempt case.
    r.GCR_SFZJZL = QStringLiteral("纳税人识别号");
    w.setRecord(r);
    w.show();
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btn1")), Qt::LeftButton);
    ASSERT_EQ(printer->printed().size(), 1);
    EXPECT_TRUE(dialogs->messages().isEmpty());

    const PdfContent pdf = readPdf(printer->printed().first());
    ASSERT_EQ(pdf.pages.size(), 1);
    // A4, 210 x 297 mm, to within 0.5 mm.
    EXPECT_NEAR(pdf.pages[0].sizeMm.width(), 210.0, 0.5);
    EXPECT_NEAR(pdf.pages[0].sizeMm.height(), 297.0, 0.5);

    // The sheet the window shows gives each cell's block rectangle in mm.
    const auto *sheet = w.findChild<TCell *>(QStringLiteral("cell"))->sheet(0);
    struct Expect {
        int col, row;
        QString text;
    };
    const Expect expects[] = {
        {0, 0, QStringLiteral("车辆购置税纳税申报表")},
        {10, 4, QStringLiteral("税务登记证")},
        {10, 5, QStringLiteral("91110105MA01ABCD2X")},
        {2, 4, QStringLiteral("王小明")},
        {2, 10, QStringLiteral("LSVAU2180N2123456")},
        {11, 17, QStringLiteral("150442.48")},
        {0, 37, QStringLiteral("办税服务厅:朝阳区第一税务所办税服务厅")},
    };
    for (const Expect &e : expects) {
        const auto hits = pdf.find(e.text);
        // find rather than findExact, with exactly one hit, so each text appears once on the page.
        ASSERT_EQ(hits.size(), 1) << e.text.toStdString() << " in: " << pdf.allText().toStdString();
        // The block is widened by 0.5 mm on each side, and the centre of the text's box must fall
        // inside it.
        const QRectF box = vpt::report::blockRectMm(*sheet, e.col, e.row).adjusted(-0.5, -0.5, 0.5, 0.5);
        EXPECT_TRUE(box.contains(hits[0].boxMm.center()))
            << e.text.toStdString() << " at " << hits[0].boxMm.left() << "," << hits[0].boxMm.top();
    }
}

TEST_F(DeclarationFormWindow, OpensMaximisedWithItsCaptionAndButtons)
{
    // Checks the window's caption, its maximised state and its two button labels.
    Tfrm_Report w;
    w.setRecord(newCar());
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("申报表管理"));
    EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(w.findChild<QPushButton *>(QStringLiteral("btn1"))->text(), QStringLiteral("打印"));
    EXPECT_EQ(w.findChild<QPushButton *>(QStringLiteral("btn_PrintView"))->text(), QStringLiteral("打印预览"));
}

TEST_F(DeclarationFormWindow, WithoutPrinterBothButtonsOnlyTellWhy)
{
    // With no printer, each button only gives its own message; nothing is printed or previewed,
    // and the window stays open.
    removePrinters();
    Tfrm_Report w;
    w.setRecord(newCar());
    w.show();
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btn1")), Qt::LeftButton);
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btn_PrintView")), Qt::LeftButton);
    EXPECT_EQ(dialogs->messages(),
              QStringList({QStringLiteral("系统没有安装打印机,不能打印!"), QStringLiteral("系统没有安装打印机,不能打印预览!")}));
    EXPECT_TRUE(printer->printed().isEmpty());
    EXPECT_TRUE(printer->previewed().isEmpty());
    EXPECT_TRUE(w.isVisible());
}

// Without any printer the form still reaches paper: saved as a PDF file
// that holds the filled form, and the user is told where it went.
TEST_F(DeclarationFormWindow, SavesThePdfWithoutAPrinter)
{
    removePrinters();
    Tfrm_Report w;
    w.setRecord(newCar());
    w.show();
    // The PDF button works without a printer; the message names the saved file in native
    // separators.
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btn_Pdf")), Qt::LeftButton);
    ASSERT_EQ(printer->exported().size(), 1);
    EXPECT_EQ(dialogs->messages(),
              QStringList({QStringLiteral("已保存为PDF文件：") + QDir::toNativeSeparators(printer->exported().first())}));
    const PdfContent pdf = readPdf(printer->exported().first());
    ASSERT_EQ(pdf.pages.size(), 1);
    // The saved file holds the filled form, so the VIN is found once.
    EXPECT_EQ(pdf.find(QStringLiteral("LSVAU2180N2123456")).size(), 1);
}

TEST_F(DeclarationFormWindow, PreviewShowsTheFilledForm)
{
    Tfrm_Report w;
    w.setRecord(newCar());
    w.show();
    // The preview is written as a PDF by the test service, and nothing is printed.
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btn_PrintView")), Qt::LeftButton);
    ASSERT_EQ(printer->previewed().size(), 1);
    EXPECT_TRUE(printer->printed().isEmpty());
    EXPECT_EQ(readPdf(printer->previewed().first()).find(QStringLiteral("LSVAU2180N2123456")).size(), 1);
}

TEST_F(DeclarationFormWindow, AbsentTemplateStillShowsTheDeclaration)
{
    // The template file is deleted before the window opens.
    QFile::remove(appDir + QStringLiteral("Config/") + Tfrm_Report::templateName());
    Tfrm_Report w;
    w.setRecord(newCar());
    w.show();
    auto *cell = w.findChild<TCell *>(QStringLiteral("cell"));
    // Without the template the cell still gets the VIN, no message appears, and printing still
    // gives one file.
    EXPECT_EQ(cell->cellText(2, 10), QStringLiteral("LSVAU2180N2123456"));
    EXPECT_TRUE(dialogs->messages().isEmpty());
    QTest::mouseClick(w.findChild<QPushButton *>(QStringLiteral("btn1")), Qt::LeftButton);
    EXPECT_EQ(printer->printed().size(), 1);
}

} // namespace

#include <ZXing/ReadBarcode.h>

namespace {

// The code must survive its placement on the form: read it from the page as
// a 300 dpi print of the form would show it.
TEST_F(DeclarationFormWindow, CodeOnThePrintedPageReadsBack)
{
    // Uses the same record and code setting as the form case that puts a code in cell 7,1.
    Tfrm_Report w;
    w.setRecord(twoDCode(QStringLiteral("1")));
    w.set2DCode(true);
    w.show();
    // Page 0 is rendered at 300 dpi and turned grey for the reader.
    const QImage page = w.findChild<TCell *>(QStringLiteral("cell"))->renderPage(0, 300)
                            .convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(page.constBits(), page.width(), page.height(), ZXing::ImageFormat::Lum,
                                int(page.bytesPerLine()));
    const auto result = ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::PDF417));
    ASSERT_TRUE(result.isValid());
    const auto &bytes = result.bytes();
    // A fresh record built the same way gives the bytes that the code should carry.
    TWssbxx printed = twoDCode(QStringLiteral("1"));
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())),
              vpt::declarationCodeBytes(printed, vpt::DdUtil()));
}

} // namespace
