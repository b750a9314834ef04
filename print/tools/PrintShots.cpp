// Pictures of the form templates and every print window, so that a layout
// can be looked at without a printer. Used by render_templates and by the
// screenshots tool.
#include "print/tools/PrintShots.h"

#include "print/ewm/DeclarationCode.h"
#include "print/forms/PrintCells.h"
#include "print/forms/Tfrm_JkpzReport.h"
#include "print/forms/Tfrm_Report.h"
#include "print/forms/TaxCertificate.h"
#include "print/forms/TfrmEWM.h"
#include "print/report/TCell.h"
#include "print/tests/SampleRecords.h"
#include "store/AppDirectory.h"
#include "store/dict/DdUtil.h"

#include <QApplication>
#include <QFileInfo>
#include <QBuffer>
#include <QDir>
#include <QPainter>

#include <cstdio>

namespace {

// Counts pictures that could not be made. It is reset at the start of WritePrintShots, increased
// by save and by template reading, and returned as the result.
int failures = 0;

// Writes the image as out/name.png and echoes the path on stdout. A null image or a failed write
// is reported on stderr and counted, and the run goes on.
void save(const QImage &image, const QDir &out, const QString &name)
{
    const QString path = out.filePath(name + QStringLiteral(".png"));
    if (image.isNull() || !image.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        ++failures;
        return;
    }
    std::printf("%s\n", qPrintable(path));
}

// The sample declaration with further fields filled. It is used for the declaration window and as
// the base of longestDeclaration.
TWssbxx twoDCodeDeclaration()
{
    TWssbxx r = sampleDeclaration();
    r.SBZL = QStringLiteral("4");
    r.FSZL_GZDSX = QStringLiteral("1");
    r.FSZL_JDCBHSHJ = QStringLiteral("150442.48");
    r.FPXX_JDCHSJG = QStringLiteral("170000.00");
    r.QTYXPZMC = QStringLiteral("购车合同");
    r.QTYXPZHM = QStringLiteral("HT-2026-001");
    r.QTYXPZJG = QStringLiteral("0.00");
    r.FSZL_RLNYZL = QStringLiteral("A");
    r.FSZL_CDSX = QStringLiteral("1");
    r.BSDTMC = QStringLiteral("朝阳区第一税务所办税服务厅");
    return r;
}

// The longest values the declaration windows let through, to see that no
// text runs out of its box.
TWssbxx longestDeclaration()
{
    // Builds on twoDCodeDeclaration, so only the name, address, maker, model, certificate, agent,
    // document and hall fields are lengthened.
    TWssbxx r = twoDCodeDeclaration();
    r.GCR_NSRMC = QStringLiteral("北京市朝阳区某某某某汽车销售服务有限责任公司第一分公司（北京）");
    r.GCR_LXDZ = QStringLiteral("北京市朝阳区建国门外大街甲88号院某某国际中心A座二十八层2801室");
    r.FSZL_SCQYMC = QStringLiteral("上汽大众汽车有限公司南京分公司（新能源汽车工厂二期）");
    r.FSZL_CP = QStringLiteral("大众牌SVW71520BJ型轿车");
    r.FSZL_HGZBH = QStringLiteral("WCA12345678901234567890");
    r.DLRXX_DLRMC = QStringLiteral("北京顺达机动车代理服务有限责任公司朝阳区第三营业部");
    r.QTYXPZMC = QStringLiteral("二手车销售统一发票（购车合同）");
    r.BSDTMC = QStringLiteral("国家税务总局北京市朝阳区税务局第一税务所办税服务厅（车购税专窗）");
    return r;
}

// Three lines with different amounts (15044.25 + 120.00 + 30.50 = 15194.75) and receipt numbers
// and times ending in 0, 1 and 2.
QList<TPzdyxx> voucherLines()
{
    QList<TPzdyxx> lines;
    const char *amounts[] = {"15044.25", "120.00", "30.50"};
    for (int i = 0; i < 3; ++i) {
        TPzdyxx l;
        l.SPHM = QStringLiteral("32026031500012%1").arg(i);
        l.NSRSBH = QStringLiteral("91110105MA01ABCD2X");
        l.JKSJ = QStringLiteral("2026-03-15 10:2%1:30").arg(i);
        l.SJJE = QString::fromLatin1(amounts[i]);
        l.ZSXMMC = QStringLiteral("车辆购置税");
        l.ZSPMMC = QStringLiteral("汽车");
        l.YHZH = QStringLiteral("6222020200112233445");
        l.ZSSWJGMC = QStringLiteral("国家税务总局北京市朝阳区税务局");
        lines << l;
    }
    return lines;
}

QImage squareCode()
{
    // Any picture stands for the server's payment code here.
    QImage img(175, 175, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // A 25 x 25 grid of 7 px modules fills the 175 px image exactly. Modules are black in the
    // top-left, top-right and bottom-left 7 x 7 corners and wherever the expression is divisible
    // by 3.
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 25; ++x)
            if (((x * 7 + y * 13) ^ (x * y)) % 3 == 0 || (x < 7 && y < 7) || (x > 17 && y < 7) || (x < 7 && y > 17))
                p.fillRect(x * 7, y * 7, 7, 7, Qt::black);
    return img;
}

} // namespace

// Renders each template page and each print window into out. Every step logs and counts its own
// failure so the later pictures are still made.
int WritePrintShots(const QDir &config, const QDir &out)
{
    failures = 0;
    for (const QString &name : {Tfrm_Report::templateName(), Tfrm_JkpzReport::templateName()}) {
        TCell cell;
        if (!cell.openTemplate(config.filePath(name))) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(name));
            ++failures;
            continue;
        }
        // Template problems are listed on stderr but do not count as failures. The page is still
        // rendered and named after the template file's base name.
        for (const QString &p : cell.templateProblems())
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(p));
        save(cell.renderPage(0, 110), out, QFileInfo(name).completeBaseName());
    }

    {
        Tfrm_Report w;
        w.setRecord(twoDCodeDeclaration());
        w.set2DCode(true);
        // A normal window state and a fixed size before showing make the grabbed picture a known
        // size.
        w.setWindowState(Qt::WindowNoState);
        w.resize(1100, 860);
        w.show();
        // Lets pending layout and paint events run so the grab shows the finished window.
        QApplication::processEvents();
        save(w.grab().toImage(), out, QStringLiteral("Tfrm_Report"));
        save(w.findChild<TCell *>(QStringLiteral("cell"))->renderPage(0, 110), out,
             QStringLiteral("Tfrm_Report-page"));
        // A separate sheet is filled straight from the longest record through
        // declarationFormCells, without the window, to show whether any text overflows its box.
        TCell longest;
        longest.clear(0, 0);
        longest.openTemplate(config.filePath(Tfrm_Report::templateName()));
        TWssbxx record = longestDeclaration();
        for (const vpt::CellText &c : vpt::declarationFormCells(record, vpt::DdUtil()))
            longest.setCellText(c.col, c.row, c.text);
        save(longest.renderPage(0, 110), out, QStringLiteral("Tfrm_Report-longest"));
        // Loads the image from the path declarationCodeFile gives. A missing or unreadable file
        // gives a null QImage, which save counts as a failure.
        save(QImage(vpt::declarationCodeFile(vpt::appDirectory())), out, QStringLiteral("EWMSB"));
    }
    {
        Tfrm_JkpzReport w;
        w.setLines(voucherLines());
        w.setJKPZXH(QStringLiteral("320260315000123"));
        w.setDYSJ(QStringLiteral("2026-03-15 11:00:00"));
        w.setNsrmc(QStringLiteral("王小明"));
        w.setTaxPeriod(QStringLiteral("2026-03-01"), QStringLiteral("2026-03-31"));
        w.show();
        QApplication::processEvents();
        save(w.grab().toImage(), out, QStringLiteral("Tfrm_JkpzReport"));
        save(w.findChild<TCell *>(QStringLiteral("cell"))->renderPage(0, 110), out,
             QStringLiteral("Tfrm_JkpzReport-page"));
    }
    {
        // The square code is saved as JPEG at quality 95 into memory, then passed as Base64 text,
        // the form the viewer's setCodeBase64 takes.
        QByteArray jpeg;
        QBuffer buf(&jpeg);
        buf.open(QIODevice::WriteOnly);
        squareCode().save(&buf, "JPG", 95);
        TfrmEWM w;
        w.setCodeBase64(QString::fromLatin1(jpeg.toBase64()));
        w.setHint(QStringLiteral("应缴税款 15044.25 元，请在 5 分钟内完成扣款"));
        w.show();
        QApplication::processEvents();
        save(w.grab().toImage(), out, QStringLiteral("TfrmEWM"));
    }
    {
        TWszmxx cert;
        cert.nsrmc = QStringLiteral("王小明");
        cert.clcpxh = QStringLiteral("大众牌SVW71520");
        cert.fdjhm = QStringLiteral("EA211998877");
        cert.clsbdh = QStringLiteral("LSVAU2180N2123456");
        cert.bsrxm = QStringLiteral("张三");
        cert.zsjgmc2 = QStringLiteral("国家税务总局北京市朝阳区税务局");
        // A 120 x 230 white picture with the square code scaled to 120 x 120 at y 55. It is given
        // to fill as the certificate's code image.
        QImage code(120, 230, QImage::Format_RGB32);
        code.fill(Qt::white);
        {
            QPainter p(&code);
            p.drawImage(QRect(0, 55, 120, 120), squareCode());
        }
        vpt::Tfrm_WszmReport page;
        page.fill(cert, QStringLiteral("2026-03-15"), code);
        // Pixels per millimetre at 110 dots per inch (25.4 mm per inch), about 4.33, so a 100 mm
        // edge becomes 433 px.
        const double k = 110 / 25.4;
        QImage img(qRound(vpt::Tfrm_WszmReport::kWidthMm * k), qRound(vpt::Tfrm_WszmReport::kHeightMm * k),
                   QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            page.drawPage(p, k);
            // The paper edge, so the page size shows.
            p.setPen(Qt::gray);
            // Shrinking the rectangle by one pixel keeps the right and bottom edge lines inside
            // the image.
            p.drawRect(img.rect().adjusted(0, 0, -1, -1));
        }
        save(img, out, QStringLiteral("Tfrm_WszmReport-page"));
    }
    return failures;
}
