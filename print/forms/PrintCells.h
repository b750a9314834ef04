#pragma once
// What the two template windows write into their forms, worked out without a
// window: the ordered set-cell calls of the declaration form and of the
// payment voucher, and the amount rules behind them.
#include "store/records/Pzdyxx.h"
#include "store/records/Wssbxx.h"

#include <QList>
#include <QString>
#include <QVector>

namespace vpt {

class TDdUtil;

struct CellText {
    int col = 0;
    int row = 0;
    QString text;
    friend bool operator==(const CellText &, const CellText &) = default;
};

// An amount field read as a number; text that is not a number counts as 0.
double amountValue(const QString &text);

// The declared taxable price printed at column 11, row 17: the record's own
// SKJSXX_SBJSJG, or when that is empty the total of the purchase prices
// ("0.00" pattern) by the purchase place (1 inside, 2 outside the country):
// the price without VAT and the other voucher's price, or the customs
// values. Charges outside the price are not added.
QString declaredTaxablePrice(const TWssbxx &record);

// The set-cell calls of the declaration form, in order. The price rule is
// applied to the record first (its SKJSXX_SBJSJG is completed), as the form
// shows it.
QVector<CellText> declarationFormCells(TWssbxx &record, const TDdUtil &dict);

// The voucher form. Lines start at row 7; the total row of the template is
// row 12, which leaves five line rows.
inline constexpr int kVoucherFirstLineRow = 7;
inline constexpr int kVoucherTotalRow = 12;

struct VoucherHeader {
    QString DYSJ;    // print time of the download
    QString JKPZXH;  // voucher serial number
    QString nsrmc;   // buyer name of the chosen payment
    QString skssqq;  // tax period start
    QString skssqz;  // tax period end
};

// Rows to insert before the total row so that every line has its own row and
// the total follows the last one.
int voucherExtraRows(qsizetype lineCount);

// The set-cell calls of the voucher, in order, for a template that has had
// voucherExtraRows() rows inserted before its total row.
QVector<CellText> voucherCells(const QList<TPzdyxx> &lines, const VoucherHeader &header);

// The total in figures as printed: "￥" and the shortest decimal form.
QString amountInFigures(double total);

} // namespace vpt
