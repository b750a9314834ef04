/*
 * Works out, without any window, the ordered cell writes for the declaration form and the payment
 * voucher. Every amount is read through amountValue, which turns anything that is not a number
 * into 0. declarationFormCells first stores declaredTaxablePrice into the record, then lists the
 * cells. voucherCells gives each payment line its own row starting at row 7, then puts the total
 * on the template's total row, pushed down by voucherExtraRows.
 */
#include "print/forms/PrintCells.h"

#include "store/dict/DdUtil.h"
#include "store/util/AmountInWords.h"

#include <cmath>

namespace vpt {

double amountValue(const QString &text)
{
    bool ok = false;
    // Surrounding blanks are dropped before parsing, so " 12.50 " reads as 12.5, while "abc" or an
    // empty string gives 0.
    const double v = text.trimmed().toDouble(&ok);
    // The number reader also takes "nan" and "inf"; no amount is either, and
    // either would reach the totals and their words as garbage.
    return ok && std::isfinite(v) ? v : 0.0;
}

QString declaredTaxablePrice(const TWssbxx &r)
{
    if (!r.SKJSXX_SBJSJG.isEmpty())
        return r.SKJSXX_SBJSJG;
    // Charges outside the price (价外费用) are no part of the taxable price
    // since 2019: what the buyer paid without VAT is.
    double total = 0;
    // Only the codes "1" and "2" choose a sum; any other value prints "0.00". Example for "2":
    // GSWSJG "100", GS "10" and XFS "5" give "115.00".
    if (r.FSZL_GZDSX == u"1")
        total = amountValue(r.FSZL_JDCBHSHJ) + amountValue(r.QTYXPZJG);
    else if (r.FSZL_GZDSX == u"2")
        total = amountValue(r.FSZL_GSWSJG) + amountValue(r.FSZL_GS) + amountValue(r.FSZL_XFS);
    return QString::number(total, 'f', 2);
}

QVector<CellText> declarationFormCells(TWssbxx &r, const TDdUtil &dict)
{
    // The record itself is changed here, so the cell at column 11, row 17 below prints the
    // completed price.
    r.SKJSXX_SBJSJG = declaredTaxablePrice(r);
    // When the identity kind is the taxpayer number, the form shows the registration-certificate
    // label and the taxpayer number in place of the document kind and number.
    const bool taxpayerNumber = r.GCR_SFZJZL == u"纳税人识别号";
    QVector<CellText> cells{
        {0, 3, r.TBRQ},
        {2, 6, r.GCR_GBHY},
        {10, 6, r.GCR_DJZCLX},
        {2, 4, r.GCR_NSRMC},
        {10, 4, taxpayerNumber ? QStringLiteral("税务登记证") : r.GCR_SFZJZL},
        {10, 5, taxpayerNumber ? r.GCR_NSRSBH : r.GCR_SFZJHM},
        {2, 7, r.GCR_LXDH},
        {10, 7, r.GCR_LXDZ},
        {2, 8, dict.NameToCode(QStringLiteral("cllb"), r.FSZL_CLLB)},
        {7, 8, r.FSZL_SCQYMC},
        {10, 9, r.FSZL_CP},
        {2, 10, r.FSZL_CLSBDM},
        {10, 10, r.FSZL_FDJHM},
        {2, 13, r.FPXX_FPHM},
        {2, 12, r.FPXX_FPDM},
        {7, 12, r.FPXX_JDCHSJG},
        {3, 17, r.FSZL_GZRQ},
        {11, 12, r.FSZL_JWFY},
        {5, 16, r.FSZL_GSWSJG},
        {9, 16, r.FSZL_GS},
        {12, 16, r.FSZL_XFS},
        {11, 17, r.SKJSXX_SBJSJG},
        {0, 20, r.DLRXX_DLRMC},
        {2, 27, r.DLRXX_DLRMC},
        {2, 28, r.DLRXX_DLJBR},
        {2, 29, r.DLRXX_DLRSFZJZL},
        {2, 30, r.DLRXX_DLRSFZJHM},
        {7, 15, r.FSZL_HGGSZYJKSHM},
        {2, 9, r.FSZL_HGZBH},
        {2, 11, r.FSZL_ZW},
        {7, 11, r.FSZL_DW},
        {12, 11, r.FSZL_PQL},
        {1, 14, r.QTYXPZMC},
        {4, 14, r.QTYXPZHM},
        {8, 14, r.QTYXPZJG},
    };
    // The office line at row 37 is added only when its name is not blank.
    if (!r.BSDTMC.trimmed().isEmpty())
        cells.append({0, 37, QStringLiteral("办税服务厅:") + r.BSDTMC});
    return cells;
}

int voucherExtraRows(qsizetype lineCount)
{
    // With rows 7 and 12 the room is 5 lines. Eight lines need 3 extra rows, and three lines need
    // none.
    const qsizetype room = kVoucherTotalRow - kVoucherFirstLineRow;
    return int(std::max<qsizetype>(0, lineCount - room));
}

QString amountInFigures(double total)
{
    // 'g' with 15 significant digits drops trailing zeros: 100 prints "￥100" and 1234.5 prints
    // "￥1234.5".
    return QStringLiteral("￥") + QString::number(total, 'g', 15);
}

QVector<CellText> voucherCells(const QList<TPzdyxx> &lines, const VoucherHeader &h)
{
    // value(0) gives a default record when the list is empty, so the header cells are blank and
    // the total is 0.
    const TPzdyxx first = lines.value(0);
    QVector<CellText> cells{
        {1, 2, h.DYSJ},
        {8, 2, h.JKPZXH},
        {1, 3, first.NSRSBH},
        {7, 3, first.ZSSWJGMC},
        {1, 4, h.nsrmc},
        {2, 3, first.YHZH},
    };
    double total = 0;
    int row = kVoucherFirstLineRow;
    for (const TPzdyxx &line : lines) {
        cells.append({0, row, line.SPHM});
        cells.append({2, row, line.ZSXMMC});
        cells.append({4, row, line.ZSPMMC});
        cells.append({5, row, h.skssqq + QStringLiteral("～") + h.skssqz});
        cells.append({6, row, line.SJJE});
        cells.append({8, row, line.JKSJ});
        cells.append({9, row, line.BZ});
        total += amountValue(line.SJJE);
        ++row;
    }
    // Eight lines fill rows 7 to 14, so the total goes to row 12 + 3 = 15, right after the last
    // line.
    const int totalRow = kVoucherTotalRow + voucherExtraRows(lines.size());
    cells.append({4, totalRow, QStringLiteral("（大写）") + AmountInWords(total)});
    cells.append({8, totalRow, amountInFigures(total)});
    return cells;
}

} // namespace vpt
