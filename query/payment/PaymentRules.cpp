/*
 * Decisions of the payment windows made without widgets or server calls. Each function takes
 * strings or dates and returns a verdict, a code, a text or a colour.
 */
#include "query/payment/PaymentRules.h"

#include <cmath>

namespace vpt {

DateRangeProblem CheckDownloadRange(const QDate &start, const QDate &end, const QDate &today)
{
    using Field = DateRangeProblem::Field;
    // Only the first problem found is returned. A start after today is reported even when the end
    // is also after today or before the start.
    if (start > today)
        return {Field::Start, QStringLiteral("申报日期起不能大于系统时间。")};
    if (end > today)
        return {Field::End, QStringLiteral("申报日期止不能大于系统时间。")};
    if (end < start)
        return {Field::Start, QStringLiteral("申报日期起不能大于申报日期止。")};
    return {};
}

PayWay PayWayOf(const QString &nsrsf, const QString &sfzjlx)
{
    return nsrsf == QLatin1String("1") && sfzjlx == QLatin1String("101") ? PayWay::Deduction : PayWay::QrCode;
}

QString PaymentTaxpayerKind(const QString &nsrsf)
{
    if (nsrsf == QLatin1String("1"))
        return QStringLiteral("02");
    if (nsrsf == QLatin1String("2"))
        return QStringLiteral("01");
    return {};
}

QString VoidRefusal(const TWjsxx &record, const QDate &today)
{
    if (record.sphm.trimmed().isEmpty())
        return QStringLiteral("当前车辆未出税票，请点击缴款按钮，选择缴款渠道进行缴税。");
    // The trimmed request day must equal today as yyyy-MM-dd, so a value with a time part refuses
    // the void.
    if (record.SQJKRQ.trimmed() != today.toString(QStringLiteral("yyyy-MM-dd")))
        return QStringLiteral("只能作废当天发起缴款的车辆。");
    return {};
}

QString AmountText(const QString &amount)
{
    bool ok = false;
    const double value = amount.trimmed().toDouble(&ok);
    // For example "12.5" gives "12.50". Text that does not parse, or that parses to infinity or
    // NaN, gives "0.00".
    return QString::number(ok && std::isfinite(value) ? value : 0.0, 'f', 2);
}

QColor PaymentTermColour(const QString &jkqx)
{
    bool ok = false;
    const int term = jkqx.toInt(&ok);
    if (ok && term == 2)
        return QColor(Qt::red);
    if (ok && term == 1)
        return QColor(Qt::darkGreen);
    return {};
}

} // namespace vpt
