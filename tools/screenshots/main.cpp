// screenshots OUTDIR
//
// Builds each window offscreen over a throwaway application directory (the
// shipped code lists, a database with sample accounts and halls) and saves
// what it looks like as OUTDIR/<window class>[-<variant>].png.
// A new window is one more line in kShots; the print windows and template
// pages come from WritePrintShots.
#include "app/kit/SkinArt.h"
#include "app/kit/TZeviAnimator.h"
#include "app/kit/Tfrm_MsgDlg.h"
#include "app/kit/Tfrm_Status.h"
#include "app/session/SessionContext.h"
#include "app/shell/TfrmCgssb.h"
#include "app/shell/Tfrmlogin.h"
#include "declare/record/DeclarationMapping.h"
#include "declare/record/DeclarationStore.h"
#include "declare/window/Tfrm_Cgssb_Ewmsb.h"
#include "declare/window/Tfrm_Cgssb_Mssb.h"
#include "declare/window/Tfrm_Cgssb_Tssb.h"
#include "declare/window/Tfrm_Cgssb_Zcsb.h"
#include "print/tools/PrintShots.h"
#include "query/certificate/Tfrm_Dywszm.h"
#include "query/payment/TaxRecordStore.h"
#include "query/payment/Tfrm_CgsKkgl.h"
#include "query/payment/Tfrm_CgsKkqkcx.h"
#include "query/payment/TfrmJkrq.h"
#include "query/status/Tfrm_SelRQ.h"
#include "query/status/Tfrm_WssbCX.h"
#include "refdata/reference/Tfrm_Jbxx_Jxsxxsz.h"
#include "refdata/reference/Tfrm_JbxxBsdt.h"
#include "refdata/reference/Tfrm_JbxxDlrXxsz.h"
#include "refdata/reference/Tfrm_JbxxJbr.h"
#include "refdata/reference/Tfrm_fpdmsz.h"
#include "refdata/registration/TfrmAgencyReg.h"
#include "refdata/registration/TfrmPersonReg.h"
#include "refdata/registration/TfrmPersonindirectReg.h"
#include "refdata/registration/Tfrm_nsrReg.h"
#include "store/AppDirectory.h"
#include "store/db/Database.h"
#include "store/dict/DdUtil.h"
#include "store/security/PasswordHash.h"
#include "store/util/TextFile.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using vpt::session;

// Runs one fixture statement. A failure is only printed to stderr, so the remaining rows and every
// shot still go ahead, and a window may simply show less sample data.
void Run(const QString &statement)
{
    vpt::SqlQuery query;
    if (!vpt::RunSql(statement, query, false))
        std::fprintf(stderr, "fixture statement failed: %s\n", qPrintable(query.lastError()));
}

// The fixture application directory: shipped Config/, sample rows.
bool PrepareAppDir(const QTemporaryDir &dir)
{
    // VPT_SOURCE_CONFIG is a macro naming the shipped Config folder. Only its plain files are
    // copied, not subfolders.
    const QDir source(QStringLiteral(VPT_SOURCE_CONFIG));
    QDir(dir.path()).mkpath(QStringLiteral("Config"));
    for (const QString &name : source.entryList(QDir::Files))
        QFile::copy(source.filePath(name), dir.filePath(QStringLiteral("Config/") + name));
    // The application directory and the SQLite connection both point into the temporary folder
    // before any statement runs, because Run and the tax records below use that connection.
    vpt::setAppDirectory(dir.path());
    vpt::SetConnectionString(QStringLiteral("DRIVER=QSQLITE;DATABASE=") + dir.filePath(QStringLiteral("Data/shots.db")));
    // All three sample accounts share the hash of "demo", computed once.
    const QString hash = vpt::HashPassword(QStringLiteral("demo"));
    // NSRSF "1" is used for the two natural persons and "2" for the dealer, matching the values
    // later handed to LogInAs. QLCBZ is 'Y' on all three rows.
    for (const auto &[kind, id, name] :
         {std::tuple{"1", "110101199003071234", "张伟"}, std::tuple{"1", "310104198511204321", "李娜"},
          std::tuple{"2", "91330102MA2H7K1X3P", "杭州远航汽车销售服务有限公司"}}) {
        // Every value passes through SqlQuote before it is placed into the statement.
        Run(QStringLiteral("Insert into cgs_nsrjbxx (NSRSF, DLMM, NSRSBH, NSRMC, QLCBZ) values (%1, %2, %3, %4, 'Y')")
                .arg(vpt::SqlQuote(kind), vpt::SqlQuote(hash), vpt::SqlQuote(id), vpt::SqlQuote(name)));
    }
    // Reference data of the dealer, as a download and the windows leave it.
    const char *const rows[] = {
        "Update cgs_nsrjbxx Set ZCDZ = '杭州市上城区解放路88号', LXDZ = '杭州市上城区解放路88号', LXDH = '0571-87001234', "
        "ZGSWJGDM = '13301020000', ZGSWJGMC = '国家税务总局杭州市上城区税务局', KHYH = '中国工商银行杭州解放路支行', "
        "YHZH = '1202021109900012345', HYDM = '5261', DJZCLX = '173' Where NSRSF = '2'",
        "Insert into cgs_bsfwt (swjgdm, swjgmc, dz, sjrydm, sjrymc, lxdh, mrbs) values ('13301020000', "
        "'国家税务总局杭州市上城区税务局第一税务所', '杭州市上城区解放路88号', '13301020001', '王敏', '0571-87001111', '1')",
        "Insert into cgs_bsfwt (swjgdm, swjgmc, dz, sjrydm, sjrymc, lxdh, mrbs) values ('13301050000', "
        "'国家税务总局杭州市拱墅区税务局办税服务厅', '杭州市拱墅区莫干山路100号', '13301050001', '李强', '0571-88002222', '0')",
        "Insert into cgs_dlrxxb (nsrsbh, dlrmc, dlrdz, mrbz) values ('91330102MA2H7K1X3P', '杭州顺达机动车代理有限公司', "
        "'杭州市上城区望江路12号', 'Y')",
        "Insert into cgs_dlrxxb (nsrsbh, dlrmc, dlrdz, mrbz) values ('91330102MA2H7K1X3P', '浙江车管家服务有限公司', "
        "'杭州市西湖区文三路300号', 'N')",
        "Insert into cgs_jbrxxb (nsrsbh, jbr, sfzjdm, sfzjhm, dh, mrbs) values ('91330102MA2H7K1X3P', '李娜', '201', "
        "'310104198511204321', '13812345678', '1')",
        "Insert into cgs_jbrxxb (nsrsbh, jbr, sfzjdm, sfzjhm, dh, mrbs) values ('91330102MA2H7K1X3P', '赵磊', '201', "
        "'330102199106154415', '13987654321', '0')",
        "Insert into cgs_fpdm (nsrsbh, fpdm) values ('91330102MA2H7K1X3P', '033002500111')",
    };
    // These must follow the account inserts, because the first statement is an Update that only
    // touches the existing row whose NSRSF is '2'.
    for (const char *row : rows)
        Run(QString::fromUtf8(row));
    // Tax of the dealer's buyers as the payment windows downloaded it: one
    // due within its term, one overdue, two paid.
    const QString dealer = QStringLiteral("91330102MA2H7K1X3P");
    // Builds one downloaded tax row of the dealer. Buyer, name, vehicle identification code,
    // amount and term vary; the tax item name and code are the same for every row.
    const auto tax = [&](const char *buyer, const char *name, const char *vin, const char *amount, const char *term) {
        TWjsxx row;
        row.usernsrsbh = dealer;
        row.nsrsbh = QString::fromUtf8(buyer);
        row.nsrmc = QString::fromUtf8(name);
        row.clsbdm = QString::fromUtf8(vin);
        row.zsxmmc = QStringLiteral("车辆购置税");
        row.zsxmdm = QStringLiteral("10118");
        row.kkse = QString::fromUtf8(amount);
        row.jkqx = QString::fromUtf8(term);
        return row;
    };
    // One call stores the unpaid rows and one the paid rows, both under the dealer. Because of &&,
    // the paid set is not stored if the unpaid call fails, and either failure is only reported.
    const bool stored =
        vpt::ReplaceTaxRecords(vpt::TaxState::Unpaid, {dealer, {}},
                               {tax("110101199003071234", "张伟", "LZX0YKRB8TH101505", "15000.00", "1"),
                                tax("310104198511204321", "李娜", "LHA3PS936SD100861", "7912.50", "2")})
        && vpt::ReplaceTaxRecords(vpt::TaxState::Paid, {dealer, {}},
                                  {tax("330102199106154415", "赵磊", "LZX196AF5TE100112", "12000.00", "1"),
                                   tax("91330102MADKE1UY72", "杭州华东物流有限公司", "WBA6LG93XSA101029", "45230.00", "1")});
    if (!stored)
        std::fprintf(stderr, "fixture tax rows not stored\n");
    // Written after the Config copy, so this content replaces any shipped UserConfig.ini, since
    // WriteOnly truncates. The function's result depends only on this write, not on the SQL above.
    QFile ini(dir.filePath(QStringLiteral("Config/UserConfig.ini")));
    return ini.open(QIODevice::WriteOnly) && ini.write("[bsdt]\nqc008=1\n") > 0;
}

// Sets only these four fields of the shared session. Fields set by an earlier shot, such as SFZJHM
// or LXDH, keep their values, so the order of kShots can change what a window shows.
void LogInAs(const QString &nsrsf, const QString &nsrsbh, const QString &name, const QString &qlcbz)
{
    vpt::SessionContext &s = session();
    s.NSRSF = nsrsf;
    s.NSRSBH = nsrsbh;
    s.NSRMC = name;
    s.QLCBZ = qlcbz;
}

std::unique_ptr<QWidget> MainWindow(int width, int height)
{
    // The callback given to the main window always returns false here.
    auto main = std::make_unique<vpt::TfrmCgssb>([] { return false; });
    main->resize(width, height);
    return main;
}

// A reference-data window of the sample dealer, at the size the main window
// gives a maximised child.
template <class W>
std::unique_ptr<QWidget> Dealer()
{
    // Each Dealer window runs as the sample dealer, whose number owns the reference rows inserted
    // in PrepareAppDir.
    LogInAs("2", "91330102MA2H7K1X3P", "杭州远航汽车销售服务有限公司", "Y");
    auto window = std::make_unique<W>();
    window->resize(1100, 640);
    return window;
}

// A declaration window of the sample dealer (or of a natural person), tall
// enough to show every panel.
template <class W>
std::unique_ptr<W> DeclarationWindowOf(const QString &title, bool person = false)
{
    // For a person, the identity number doubles as SFZJHM, with type "201" and contact details.
    // The dealer case only copies its taxpayer number into SFZJHM and leaves LXDH and LXDZ as an
    // earlier shot left them.
    if (person) {
        LogInAs("1", "110101199003071234", "张伟", "");
        vpt::SessionContext &s = session();
        s.SFZJHM = s.NSRSBH;
        s.SFZJLX = QStringLiteral("201");
        s.LXDH = QStringLiteral("13800138000");
        s.LXDZ = QStringLiteral("北京市东城区东四十条1号");
    } else {
        LogInAs("2", "91330102MA2H7K1X3P", "杭州远航汽车销售服务有限公司", "Y");
        session().SFZJHM = session().NSRSBH;
    }
    auto window = std::make_unique<W>();
    window->setWindowTitle(title);
    window->setFullProcessFlag(QStringLiteral("N"));
    // 1500 by 1160 is larger than the 1100 by 640 used for Dealer windows, so every panel fits in
    // the grab.
    window->resize(1500, 1160);
    return window;
}

std::unique_ptr<vpt::Tfrm_Cgssb_Zcsb> NewCarWindow(bool person = false)
{
    return DeclarationWindowOf<vpt::Tfrm_Cgssb_Zcsb>(QStringLiteral("车辆购置税新车申报"), person);
}

// A declaration of the sample dealer as a window shows it once the server
// steps ran, bought at home or abroad.
vpt::DeclarationFields SampleFields(bool abroad)
{
    // The home and abroad samples share every field except the vehicle code, brand, origin, fuel,
    // displacement, maker, purchase place and tax figures.
    vpt::DeclarationFields f;
    f.idType = QStringLiteral("居民身份证");
    f.idNum = QStringLiteral("110105198001010016");
    // The buyer's taxpayer number is the identity number itself.
    f.nsrsbh = f.idNum;
    f.nsrmc = QStringLiteral("张伟");
    f.gbhy = f.hymx = QStringLiteral("个人车购税纳税人");
    f.djzclx = QStringLiteral("其他");
    f.lxdh = QStringLiteral("13800000001");
    f.lxdz = QStringLiteral("北京市朝阳区望京街10号");
    f.clsbdm = abroad ? QStringLiteral("WBA6LG93XSA101029") : QStringLiteral("LHA3PS936SD100861");
    f.hgzbh = QStringLiteral("WLH000000001234");
    f.cp = abroad ? QStringLiteral("Bavaria") : QStringLiteral("青山");
    f.cdsx = abroad ? QStringLiteral("进口") : QStringLiteral("国产");
    f.cllb = QStringLiteral("汽车");
    f.cllx = QStringLiteral("小型轿车");
    f.rlnyzl = abroad ? QStringLiteral("汽油") : QStringLiteral("电");
    f.fdjhm = QStringLiteral("TZ220XS0012");
    f.zw = QStringLiteral("5");
    f.xh = QStringLiteral("QS7000BEV");
    // Displacement is left empty for the electric car bought at home.
    f.pql = abroad ? QStringLiteral("1998") : QString();
    f.scqymc = abroad ? QStringLiteral("Bavaria Motoren AG") : QStringLiteral("青山新能源汽车有限公司");
    f.zypz = QStringLiteral("自动挡 全景天窗");
    f.gzrq = f.fpkjrq = QDate(2026, 3, 10);
    f.place = abroad ? vpt::PurchasePlace::Abroad : vpt::PurchasePlace::Domestic;
    f.jwfy = QStringLiteral("0.00");
    f.fphm = QStringLiteral("26112000000000123456");
    f.bhsjg = f.jdcjshj = QStringLiteral("200000.00");
    f.hsjg = QStringLiteral("226000.00");
    f.gsjkshm = QStringLiteral("222020261000012345");
    f.wsjg = QStringLiteral("300000.00");
    f.gs = QStringLiteral("45000.00");
    f.xfs = QStringLiteral("30000.00");
    // The fixed figures agree with each other. Abroad, 300000.00 + 45000.00 duty + 30000.00
    // consumption tax gives 375000.00, and 10% of that is 37500.00, all of it payable. At home,
    // 10% of 200000.00 is 20000.00, of which 10000.00 is exempt, leaving 10000.00.
    f.sbjsjg = f.jsjg = abroad ? QStringLiteral("375000.00") : QStringLiteral("200000.00");
    f.sl = QStringLiteral("10%");
    f.ynse = abroad ? QStringLiteral("37500.00") : QStringLiteral("20000.00");
    f.mjse = abroad ? QStringLiteral("0.00") : QStringLiteral("10000.00");
    f.ybtse = f.yjjhj = abroad ? QStringLiteral("37500.00") : QStringLiteral("10000.00");
    f.yjse = f.znj = QStringLiteral("0.00");
    f.xjrq = QDate(2026, 5, 11);
    f.sblx = QStringLiteral("正常申报");
    f.jsfs = QStringLiteral("正常计税");
    f.dlrmc = QStringLiteral("杭州顺达机动车代理有限公司");
    f.dlrlxdz = QStringLiteral("杭州市上城区望江路12号");
    f.dljbr = QStringLiteral("李娜");
    f.dlrsfzjzl = QStringLiteral("居民身份证");
    f.dlrsfzjhm = QStringLiteral("310104198511204321");
    f.dlrlxdh = QStringLiteral("13812345678");
    f.bsdt = QStringLiteral("国家税务总局杭州市上城区税务局第一税务所");
    return f;
}

// `fields` stored by a window of `kind` with `status` and shown again in `window`.
std::unique_ptr<QWidget> Showing(std::unique_ptr<vpt::Tfrm_Cgssb_Base> window, vpt::DeclarationWindow kind,
                                 const vpt::DeclarationFields &fields, const char *status)
{
    // StoredRecord turns the fields into a record as a window of `kind` would store it, under
    // office code 13301020000, the first hall inserted in PrepareAppDir. The status is overwritten
    // afterwards, so the same fields can be shown as saved or filed.
    TWssbxx record = vpt::StoredRecord(fields, vpt::DdUtil(), kind, QStringLiteral("13301020000"));
    record.SBZT = QString::fromLatin1(status);
    window->ShowDeclaration(record);
    // Returned through its base-class owner; the caller now owns the window.
    return window;
}

// Saved (status "1") or filed ("2").
std::unique_ptr<QWidget> NewCarDeclaration(const char *status, bool abroad)
{
    // The window is built with the dealer login, while the sample fields describe a natural-person
    // buyer.
    return Showing(NewCarWindow(), vpt::DeclarationWindow::NewCar, SampleFields(abroad), status);
}

// A city bus of a public-transport company, its exemption calculated.
std::unique_ptr<QWidget> ExemptDeclaration()
{
    vpt::DeclarationFields f = SampleFields(false);
    f.postcode = QStringLiteral("100020");
    f.clsbdm = QStringLiteral("LTK0Y19V1TH101421");
    f.cp = QStringLiteral("星河");
    f.cllx = QStringLiteral("大型普通客车");
    f.zw = QStringLiteral("45");
    f.xh = QStringLiteral("LTK11102");
    f.dw = QStringLiteral("18000");
    f.scqymc = QStringLiteral("星河商用车有限公司");
    f.zypz = QStringLiteral("纯电动城市客车");
    f.mjtj = QStringLiteral("城市公交企业购置的公共汽电车辆");
    f.jsfs = QStringLiteral("免（减）税计税");
    f.fphm = QStringLiteral("26112000000000123457");
    // A city bus at 1500000.00: 10% gives 150000.00 due, and all of it is exempt.
    f.bhsjg = f.jdcjshj = f.sbjsjg = f.jsjg = QStringLiteral("1500000.00");
    f.ynse = f.mjse = QStringLiteral("150000.00");
    // Nothing remains to pay after the full exemption.
    f.ybtse = f.yjjhj = QStringLiteral("0.00");
    return Showing(DeclarationWindowOf<vpt::Tfrm_Cgssb_Mssb>(QStringLiteral("车辆购置税免税申报")), vpt::DeclarationWindow::Exempt, f,
                   "1");
}

// Returned to the seller two full years after the tax was paid: filed.
std::unique_ptr<QWidget> RefundDeclaration()
{
    vpt::DeclarationFields f = SampleFields(false);
    f.postcode = QStringLiteral("100020");
    f.sblx = QStringLiteral("退税申报");
    f.tslx = QStringLiteral("车辆退回生产企业或者销售企业");
    f.mjse = QStringLiteral("0.00");
    f.ynse = f.yjse = QStringLiteral("20000.00");
    // The refund fields are fixed, not derived here. 20000.00 was due and paid, and -16000.00 is
    // the amount shown as payable.
    f.ybtse = f.yjjhj = QStringLiteral("-16000.00");
    return Showing(DeclarationWindowOf<vpt::Tfrm_Cgssb_Tssb>(QStringLiteral("车辆购置税退税申报")), vpt::DeclarationWindow::Refund, f,
                   "2");
}

// Saved, the price proven by the other valid voucher of an auction.
std::unique_ptr<QWidget> TwoDCodeDeclaration()
{
    // Keeps the home figures and adds an auction voucher's name, number and price, plus the
    // vehicle kind code.
    vpt::DeclarationFields f = SampleFields(false);
    f.qtyxpzmc = QStringLiteral("拍卖成交确认书");
    f.qtyxpzhm = QStringLiteral("PM2026-018");
    f.qtyxpzjg = QStringLiteral("3000.00");
    f.qclxdm = QStringLiteral("纯电动");
    return Showing(DeclarationWindowOf<vpt::Tfrm_Cgssb_Ewmsb>(QStringLiteral("车辆购置税二维码申报")), vpt::DeclarationWindow::TwoDCode,
                   f, "1");
}

// The same number as the dealer account inserted in PrepareAppDir.
const QString kShotDealer = QStringLiteral("91330102MA2H7K1X3P");

// A dealer's declarations of every kind and status, for the status query.
void AddDeclarations()
{
    // Each row holds kind, status, vehicle code, buyer, identity number, entry date and price as
    // plain strings. Together they mix kinds "1" to "4" with statuses "1" to "4" and one empty
    // status.
    const struct {
        const char *kind, *status, *vin, *buyer, *id, *entered, *price;
    } rows[] = {
        {"1", "2", "LSVAU2180N2183251", "王建国", "330102198203154417", "2026-03-14", "168141.59"},
        {"1", "1", "LFV2A21K7P4102283", "杭州西湖物流有限公司", "91330106MA27XK2Q5D", "2026-03-13", "226548.67"},
        {"2", "2", "LHA3PS936SD100861", "陈静", "310115198506120026", "2026-03-12", "265486.73"},
        {"3", "2", "LSVAU2180N2183251", "王建国", "330102198203154417", "2026-03-11", "168141.59"},
        {"1", "3", "LZX196AF5TE100112", "李娜", "310104198511204321", "2026-03-10", "98230.09"},
        {"1", "4", "LZX0YKRB8TH101505", "赵敏", "330106199107083325", "2026-03-08", "132743.36"},
        {"4", "", "WBA6LG93XSA101029", "孙立新", "330103197712251219", "2026-03-05", "442477.88"},
        {"1", "2", "LGBH52E05RY100347", "浙江钱塘建设集团有限公司", "91330100MA2CFT8R1L", "2026-02-27", "185840.71"},
    };
    // Incremented before use, so the first row gets 00002302, the next 00002303, and so on, each
    // padded with zeros to 8 digits.
    int invoice = 2301;
    for (const auto &r : rows) {
        TWssbxx d;
        d.SBZL = QLatin1String(r.kind);
        d.SBZT = QLatin1String(r.status);
        d.FSZL_CLSBDM = QLatin1String(r.vin);
        d.GCR_NSRMC = QString::fromUtf8(r.buyer);
        d.GCR_NSRSBH = d.GCR_SFZJHM = QLatin1String(r.id);
        d.TBRQ = QLatin1String(r.entered);
        // Only status "2" rows get a filing date, equal to the entry date. Only status "3" rows
        // get the rejection text; every other row gets an empty string.
        d.SBRQ = d.SBZT == QLatin1String("2") ? d.TBRQ : QString();
        d.SBZGSM = d.SBZT == QLatin1String("3") ? QStringLiteral("发票信息与车辆信息不一致，请核实。") : QString();
        d.FPXX_FPDM = QStringLiteral("033002400111");
        d.FPXX_FPHM = QStringLiteral("%1").arg(++invoice, 8, 10, QLatin1Char('0'));
        d.FPXX_FPKJRQ = d.TBRQ;
        d.FPXX_JDCBHSJG = QLatin1String(r.price);
        d.FSZL_JWFY = d.FSZL_GSWSJG = d.FSZL_GS = d.FSZL_XFS = QStringLiteral("0.00");
        d.FSZL_CP = QStringLiteral("大众汽车牌SVW71520");
        // Stored under kShotDealer, the same number the Tfrm_WssbCX shot logs in with just before
        // calling this.
        vpt::InsertDeclarationRow(d, {QStringLiteral("2"), kShotDealer, kShotDealer, QString()});
    }
}

// A paid vehicle's certificate answer, not issued yet: numbers on offer.
vpt::CertificateAnswer PaidCertificate(const QString &folder)
{
    // The answer is written to a file in `folder` and read back with ReadCertificate. The window
    // therefore gets a parsed CertificateAnswer, with empty certificate numbers and three codes on
    // offer.
    const QString file = folder + QStringLiteral("/taxML_CG33_shot.xml");
    vpt::WriteTextFile(file, QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><taxML><SBCgsWszmffResVO><reCode>1</reCode><sbcgswszmvo>"
        "<clsbdh>LSVAU2180N2183251</clsbdh><nsrmc>王建国</nsrmc><zmsbz>1</zmsbz><ffrq>2026-03-14</ffrq>"
        "<zsjgmc>国家税务总局杭州市西湖区税务局</zsjgmc><wspzhm></wspzhm><wszmhm></wszmhm></sbcgswszmvo>"
        "<SbCgsSbbxblsbJHVO><clcpxh>大众汽车牌SVW71520</clcpxh><fdjhm>DPL298341</fdjhm><clcp>大众汽车牌</clcp>"
        "<clxh>SVW71520</clxh><bsrxm>周晓燕</bsrxm><cgssbzt>0</cgssbzt></SbCgsSbbxblsbJHVO>"
        "<wszmhmSelGrid><wszmhmSelGridlb><code>333025260001842</code></wszmhmSelGridlb>"
        "<wszmhmSelGridlb><code>333025260001843</code></wszmhmSelGridlb>"
        "<wszmhmSelGridlb><code>333025260001844</code></wszmhmSelGridlb></wszmhmSelGrid>"
        "</SBCgsWszmffResVO></taxML>").toUtf8());
    return vpt::ReadCertificate(file);
}

// One screenshot: the PNG base name, and a builder that sets up the session and data and returns
// the window for the caller to own.
struct Shot {
    const char *file; // the window class, and a variant where one class has several
    std::function<std::unique_ptr<QWidget>()> build;
};

// Built in this order by main. Session and database changes persist from one entry to the next, so
// an entry sees what earlier ones left. For example, the declarations added for Tfrm_WssbCX stay
// in the database for the shots after it.
const Shot kShots[] = {
    {"Tfrmlogin",
     [] {
         auto login = std::make_unique<vpt::Tfrmlogin>();
         // Shown before the ID-type box is moved to its second entry.
         login->show();
         login->findChild<QComboBox *>(QStringLiteral("cbb_IDType"))->setCurrentIndex(1);
         return std::unique_ptr<QWidget>(std::move(login));
     }},
    {"TfrmCgssb-NaturalPerson",
     [] {
         // The two main-window shots differ only in which account is logged in.
         LogInAs("1", "110101199003071234", "张伟", "");
         return MainWindow(1280, 800);
     }},
    {"TfrmCgssb-FullProcessDealer",
     [] {
         LogInAs("2", "91330102MA2H7K1X3P", "杭州远航汽车销售服务有限公司", "Y");
         return MainWindow(1280, 800);
     }},
    {"Tfrm_Cgssb_Zcsb-Dealer", [] { return std::unique_ptr<QWidget>(NewCarWindow()); }},
    {"Tfrm_Cgssb_Zcsb-NaturalPerson", [] { return std::unique_ptr<QWidget>(NewCarWindow(true)); }},
    {"Tfrm_Cgssb_Zcsb-Calculated", [] { return NewCarDeclaration("1", false); }},
    {"Tfrm_Cgssb_Zcsb-Filed", [] { return NewCarDeclaration("2", false); }},
    {"Tfrm_Cgssb_Zcsb-Import", [] { return NewCarDeclaration("1", true); }},
    {"Tfrm_Cgssb_Mssb", [] { return ExemptDeclaration(); }},
    {"Tfrm_Cgssb_Tssb", [] { return RefundDeclaration(); }},
    {"Tfrm_Cgssb_Ewmsb", [] { return TwoDCodeDeclaration(); }},
    {"Tfrm_nsrReg", [] { return std::make_unique<vpt::Tfrm_nsrReg>(); }},
    {"TfrmPersonReg", [] { return std::make_unique<vpt::TfrmPersonReg>(); }},
    {"TfrmAgencyReg", [] { return std::make_unique<vpt::TfrmAgencyReg>(); }},
    {"TfrmPersonindirectReg",
     [] {
         auto window = std::make_unique<vpt::TfrmPersonindirectReg>();
         // Prefilled with an identity type, number and name before the grab.
         window->Prefill(QStringLiteral("居民身份证"), QStringLiteral("11010519491231002X"), QStringLiteral("王芳"));
         return window;
     }},
    {"Tfrm_Jbxx_Jxsxxsz", [] { return Dealer<vpt::Tfrm_Jbxx_Jxsxxsz>(); }},
    {"Tfrm_JbxxDlrXxsz", [] { return Dealer<vpt::Tfrm_JbxxDlrXxsz>(); }},
    {"Tfrm_JbxxBsdt", [] { return Dealer<vpt::Tfrm_JbxxBsdt>(); }},
    {"Tfrm_JbxxJbr", [] { return Dealer<vpt::Tfrm_JbxxJbr>(); }},
    {"Tfrm_fpdmsz", [] { return Dealer<vpt::Tfrm_fpdmsz>(); }},
    {"Tfrm_CgsKkgl",
     [] {
         auto window = Dealer<vpt::Tfrm_CgsKkgl>();
         // Dealer returns a plain QWidget, so a cast is needed to run this window's search before
         // the grab.
         static_cast<vpt::Tfrm_CgsKkgl *>(window.get())->DoKkglSearch(QString());
         return window;
     }},
    {"Tfrm_CgsKkqkcx", [] { return Dealer<vpt::Tfrm_CgsKkqkcx>(); }},
    {"TfrmJkrq",
     [] {
         LogInAs("1", "110101199003071234", "张伟", "");
         // Logs in as the first natural person, and this login stays for later shots until the
         // next LogInAs.
         return std::make_unique<vpt::TfrmJkrq>();
     }},
    {"Tfrm_WssbCX",
     [] {
         LogInAs("2", kShotDealer, "杭州远航汽车销售服务有限公司", "Y");
         // Runs inside the builder, so these declaration rows exist only from this shot on.
         AddDeclarations();
         auto window = std::make_unique<vpt::Tfrm_WssbCX>();
         window->resize(1280, 720);
         window->show();
         // The window is shown first, then the second row is selected so the selection appears in
         // the grab.
         window->findChild<QTableView *>(QStringLiteral("listv_Wssbcx"))->selectRow(1);
         return std::unique_ptr<QWidget>(std::move(window));
     }},
    {"Tfrm_SelRQ", [] { return std::make_unique<vpt::Tfrm_SelRQ>(); }},
    {"Tfrm_Dywszm",
     [] {
         auto window = std::make_unique<vpt::Tfrm_Dywszm>();
         window->resize(1100, 600);
         window->show();
         window->findChild<QLineEdit *>(QStringLiteral("edt_Cjh"))->setText(QStringLiteral("LSVAU2180N2183251"));
         // appDirectory() is the temporary folder set in PrepareAppDir, so the answer file is
         // written there.
         window->ShowCertificate(PaidCertificate(vpt::appDirectory()));
         // Index 0 picks the first entry of the certificate-number box.
         window->findChild<QComboBox *>(QStringLiteral("cbb_Wszmhm"))->setCurrentIndex(0);
         return std::unique_ptr<QWidget>(std::move(window));
     }},
    {"Tfrm_MsgDlg-Info",
     [] {
         return std::make_unique<vpt::Tfrm_MsgDlg>(
             vpt::Tfrm_MsgDlg::Mode::Info,
             QStringLiteral("您没有设置默认办税大厅，请先到【办税服务大厅管理】设置默认办税大厅。设置完成后，"
                            "请重新打开“车辆购置税新车申报”窗口，系统将按默认办税大厅提交申报数据。"));
     }},
    {"Tfrm_MsgDlg-Confirm",
     [] {
         return std::make_unique<vpt::Tfrm_MsgDlg>(vpt::Tfrm_MsgDlg::Mode::Confirm,
                                                   QStringLiteral("确认要作废该申报表吗？"));
     }},
    {"Tfrm_Status",
     [] {
         auto status = std::make_unique<vpt::Tfrm_Status>();
         status->setStatusText(QStringLiteral("基本信息下载中，请稍候"));
         status->show();
         // Five ticks advance the animation, so the grab does not show only its starting state.
         for (int i = 0; i < 5; ++i)
             status->animator()->tick();
         return std::unique_ptr<QWidget>(std::move(status));
     }},
};

} // namespace

int main(int argc, char **argv)
{
    // A QT_QPA_PLATFORM already set by the caller is kept. Otherwise offscreen is chosen, and it
    // is set before QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Nothing of the fixture may reach the user's real desktop folder.
    QTemporaryDir home;
    // HOME and XDG_CONFIG_HOME are pointed at a temporary folder before QApplication exists, so
    // paths derived from them resolve inside it. The folder is removed when `home` goes out of
    // scope at the end of main.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    QApplication app(argc, argv);
    // One application font, so every shot is drawn with the same text metrics.
    QApplication::setFont(vpt::art::uiFont(13));
    const QStringList args = QApplication::arguments();
    // arguments() includes the program name, so exactly one OUTDIR gives a size of 2. A wrong
    // count exits with 2, while setup problems exit with 1.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: screenshots OUTDIR\n");
        return 2;
    }
    const QString out = args.at(1);
    QTemporaryDir appDir;
    // Checked in order: the output folder is created first, and the fixture is prepared only if
    // the temporary directory is valid.
    if (!QDir().mkpath(out) || !appDir.isValid() || !PrepareAppDir(appDir)) {
        std::fprintf(stderr, "cannot prepare %s or the fixture\n", qPrintable(out));
        return 1;
    }
    int failures = 0;
    for (const Shot &shot : kShots) {
        // Each window is built, shown and given one pass of events, so layout and painting settle
        // before the grab.
        std::unique_ptr<QWidget> window = shot.build();
        window->show();
        QApplication::processEvents();
        const QString file = QDir(out).filePath(QString::fromUtf8(shot.file) + QStringLiteral(".png"));
        // A failed save is counted, and the loop still goes on to the next shot.
        if (!window->grab().save(file)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            ++failures;
        }
        // After close, the unique_ptr deletes the window at the end of the iteration, before the
        // next shot is built.
        window->close();
    }
    // The print windows and a page of each template, drawn the same way.
    failures += WritePrintShots(QDir(QStringLiteral(VPT_SOURCE_CONFIG)), QDir(out));
    // The databases are closed while the temporary application directory still exists. The exit
    // code is 0 only when every shot and every print shot was written.
    vpt::CloseDatabases();
    return failures == 0 ? 0 : 1;
}
