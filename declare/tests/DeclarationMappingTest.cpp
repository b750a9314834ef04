// The window's values on their way out: the stored row (and back), the
// request body and the print record, against the shipped code lists.
#include "declare/record/DeclarationMapping.h"

#include "store/dict/DdUtil.h"

#include <gtest/gtest.h>

using namespace vpt;

namespace {

// Loaded once from the path the build defines as VPT_SHIPPED_DICTIONARY and shared by every test;
// the first test asserts that it loaded.
const TDdUtil &Dictionary()
{
    static const TDdUtil dict(QStringLiteral(VPT_SHIPPED_DICTIONARY));
    return dict;
}

// A filled new-car window: names in the combo boxes, as a user leaves it.
DeclarationFields Filled()
{
    // Combo-box fields hold display names, so each test also checks that the mapping turns them
    // into dictionary codes.
    DeclarationFields f;
    f.idType = QStringLiteral("居民身份证");
    f.nsrsbh = QStringLiteral("110105198001010016");
    f.idNum = QStringLiteral("110105198001010016");
    f.nsrmc = QStringLiteral("张伟");
    f.gbhy = QStringLiteral("个人车购税纳税人");
    f.hymx = QStringLiteral("个人车购税纳税人");
    f.djzclx = QStringLiteral("其他");
    f.lxdh = QStringLiteral("13800138000");
    f.lxdz = QStringLiteral("北京市朝阳区建国路88号");
    f.postcode = QStringLiteral("100020");
    f.clsbdm = QStringLiteral("LZX0YKRB8TH101505");
    f.hgzbh = QStringLiteral("WCA0000001");
    f.cp = QStringLiteral("远航");
    f.cdsx = QStringLiteral("国产");
    f.cllb = QStringLiteral("汽车");
    f.cllx = QStringLiteral("小型轿车");
    f.rlnyzl = QStringLiteral("汽油");
    f.fdjhm = QStringLiteral("E1");
    f.dw = QStringLiteral("1500");
    f.zw = QStringLiteral("5");
    f.xh = QStringLiteral("YH7150");
    f.pql = QStringLiteral("1498");
    f.scqymc = QStringLiteral("远航汽车有限公司");
    f.zypz = QStringLiteral("天窗");
    f.gzrq = QDate(2026, 3, 10);
    // A minimum taxable price of 0 means C14 has nothing to compare against.
    f.zdjsjg = QStringLiteral("0.00");
    f.jdcjshj = QStringLiteral("150000.00");
    f.sblx = QStringLiteral("正常申报");
    f.jsfs = QStringLiteral("正常计税");
    f.place = PurchasePlace::Domestic;
    f.jwfy = QStringLiteral("0.00");
    // An empty invoice code with a 20-character number: a fully digital invoice, which passes C6
    // and C7.
    f.fpdm = QString();
    f.fphm = QStringLiteral("26112000000000123456");
    f.fpkjrq = QDate(2026, 3, 9);
    f.bhsjg = QStringLiteral("150000.00");
    // 150000.00 × 1.13 = 169500.00, so the price-with-tax rule passes for these values.
    f.hsjg = QStringLiteral("169500.00");
    f.sbjsjg = QStringLiteral("150000.00");
    f.jsjg = QStringLiteral("150000.00");
    f.sl = QStringLiteral("10%");
    f.xjrq = QDate(2026, 5, 8);
    f.ynse = QStringLiteral("15000.00");
    f.mjse = QStringLiteral("0.00");
    f.znj = QStringLiteral("0.00");
    f.yjjhj = QStringLiteral("15000.00");
    f.dlrmc = QStringLiteral("北京远航汽车销售有限公司");
    f.dlrlxdh = QStringLiteral("010-88886666");
    f.dlrlxdz = QStringLiteral("北京市朝阳区");
    f.dlrsfzjzl = QStringLiteral("居民身份证");
    f.dlrsfzjhm = QStringLiteral("110101198501011111");
    f.dljbr = QStringLiteral("李明");
    f.slrq = QDate(2026, 3, 15);
    f.bsdt = QStringLiteral("北京市朝阳区税务局第一税务所");
    return f;
}

TEST(DeclarationMapping, StoredRowCarriesCodesAndComesBackAsTheSameWindow)
{
    ASSERT_TRUE(Dictionary().isLoaded());
    const DeclarationFields fields = Filled();
    // The last argument is stored in SLSWJGDM, as checked below.
    const TWssbxx row = StoredRecord(fields, Dictionary(), DeclarationWindow::NewCar, QStringLiteral("11101050000"));
    EXPECT_EQ(row.GCR_SFZJZL, QStringLiteral("201"));
    EXPECT_EQ(row.GCR_GBHY, QStringLiteral("Z990"));
    EXPECT_EQ(row.GCR_DJZCLX, QStringLiteral("900"));
    // The stored rate is a dictionary code, while the request body sends the rate by its name.
    EXPECT_EQ(row.SKJSXX_SL, QStringLiteral("3"));
    EXPECT_EQ(row.FSZL_GZDSX, QStringLiteral("1"));
    EXPECT_EQ(row.FSZL_GZRQ, QStringLiteral("2026-03-10"));
    EXPECT_EQ(row.FPXX_FPHM, QStringLiteral("26112000000000123456"));   // all 20 digits of a digital invoice
    EXPECT_EQ(row.FSZL_SKXJRQ, QStringLiteral("2026-05-08"));
    EXPECT_EQ(row.SLSWJGDM, QStringLiteral("11101050000"));
    EXPECT_EQ(row.DLRXX_DLRSFZJZL, QStringLiteral("201"));

    // Every value the window shows survives the row: none is left out or
    // stored in another's column.
    EXPECT_TRUE(FieldsFromRecord(row, Dictionary(), DeclarationWindow::NewCar) == fields);
}

TEST(DeclarationMapping, TwoDCodeRowKeepsTheOtherVoucherAndNoFiguresOfACalculation)
{
    DeclarationFields fields = Filled();
    // The row stores this document's code, and reading the row back yields the name again.
    fields.idType = QStringLiteral("组织机构代码证");   // a document of the 2D-code list only
    fields.tslx = QStringLiteral("其他");
    fields.ccnssbrq = QDate(2026, 3, 15);
    fields.qtyxpzmc = QStringLiteral("拍卖成交确认书");
    fields.qtyxpzhm = QStringLiteral("PM2026-018");
    fields.qtyxpzjg = QStringLiteral("88000.00");
    // No tax office code is passed for this window.
    const TWssbxx row = StoredRecord(fields, Dictionary(), DeclarationWindow::TwoDCode, QString());
    EXPECT_EQ(row.GCR_SFZJZL, QStringLiteral("100"));
    EXPECT_EQ(row.QTYXPZMC, QStringLiteral("拍卖成交确认书"));
    EXPECT_EQ(row.QTYXPZJG, QStringLiteral("88000.00"));
    EXPECT_EQ(row.FPXX_JDCHSJG, QStringLiteral("169500.00"));
    // These columns come out blank for the 2D-code window even though tslx, ccnssbrq, xjrq, ynse
    // and sl were all set.
    for (const QString &blank : {row.FSZL_TSLX, row.FSZL_CCNSSBRQ, row.FSZL_SKXJRQ, row.SKJSXX_YNSE, row.SKJSXX_SL})
        EXPECT_EQ(blank, QString());
    const DeclarationFields back = FieldsFromRecord(row, Dictionary(), DeclarationWindow::TwoDCode);
    EXPECT_EQ(back.idType, QStringLiteral("组织机构代码证"));
    EXPECT_EQ(back.qtyxpzhm, QStringLiteral("PM2026-018"));
}

TEST(DeclarationMapping, RequestBodySendsCodesTheBuyerItVerifiedAndTheVehicleItFetched)
{
    const DeclarationForm form =
        RequestForm(Filled(), Dictionary(), DeclarationWindow::NewCar, QStringLiteral("10111010500000077"), QStringLiteral("X1"));
    EXPECT_EQ(form.djxh, QStringLiteral("10111010500000077"));
    EXPECT_EQ(form.clxlh, QStringLiteral("X1"));
    EXPECT_EQ(form.nsrsfzjzlDm, QStringLiteral("201"));
    EXPECT_EQ(form.hyDm, QStringLiteral("Z990"));
    EXPECT_EQ(form.clgzsjsfsDm, QStringLiteral("1"));
    EXPECT_EQ(form.clgzssblxDm, QStringLiteral("1"));
    EXPECT_EQ(form.sl1, QStringLiteral("10%"));          // the rate goes by its name
    EXPECT_EQ(form.cdsxmc, QStringLiteral("国产"));
    EXPECT_EQ(form.nsqx, QStringLiteral("2026-05-08"));
    EXPECT_EQ(form.jsrq, QStringLiteral("2026-03-15"));
    // Equals the 150000.00 that both jdcjshj and bhsjg hold, not the price with tax of 169500.00.
    EXPECT_EQ(form.invoiceTotal, QStringLiteral("150000.00"));
}

TEST(DeclarationMapping, PrintRecordHoldsWhatTheFormPrintsForTheNewCarWindow)
{
    DeclarationFields fields = Filled();
    // The date argument becomes the formatted TBRQ text.
    const TWssbxx print = PrintRecord(fields, Dictionary(), DeclarationWindow::NewCar, QDate(2026, 3, 15));
    EXPECT_EQ(print.TBRQ, QStringLiteral("填表日期：2026年03月15日"));
    EXPECT_EQ(print.GCR_SFZJZL, QStringLiteral("居民身份证"));      // names where the form prints names
    EXPECT_EQ(print.FSZL_CLLB, QStringLiteral("汽车"));
    EXPECT_EQ(print.GCR_GBHY, QStringLiteral("Z990"));              // codes where it prints codes
    EXPECT_EQ(print.FSZL_GZDSX, QStringLiteral("1"));
    EXPECT_EQ(print.FPXX_JDCHSJG, QStringLiteral("169500.00"));
    EXPECT_EQ(print.SKJSXX_SBJSJG, QStringLiteral("150000.00"));
    EXPECT_EQ(print.BSDTMC, QStringLiteral("北京市朝阳区税务局第一税务所"));
    EXPECT_EQ(print.FPXX_FPHM, QStringLiteral("26112000000000123456"));
    // Filled sets cllx, yet the new-car print record leaves it blank.
    EXPECT_EQ(print.FSZL_CLLX, QString());   // printed only by the 2D-code window

    // Without a hall chosen the form names none.
    fields.bsdt.clear();
    EXPECT_EQ(PrintRecord(fields, Dictionary(), DeclarationWindow::NewCar, QDate(2026, 3, 15)).BSDTMC, QString());
}

} // namespace
