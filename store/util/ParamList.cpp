/*
 * Scans a ";"-separated list of name=value items without copying it, matches names with ASCII-only
 * case folding, and unescapes the value it finds.
 */
#include "store/util/ParamList.h"

#include "store/util/AsciiCase.h"

namespace vpt {

QString ParamValue(const QString &list, const QString &name)
{
    const QStringView all(list);
    qsizetype start = 0;
    // The "<=" lets an empty last item after a trailing ";" be examined; the break below ends the
    // loop.
    while (start <= all.size()) {
        qsizetype end = all.indexOf(QLatin1Char(';'), start);
        if (end < 0)
            end = all.size();
        const QStringView item = all.sliced(start, end - start);
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        const QStringView key = eq < 0 ? QStringView() : item.left(eq);
        const QStringView value = eq < 0 ? item : item.sliced(eq + 1);
        // Items without "=" or with an empty value are skipped, so "a=;A=5" asked for "a" gives
        // "5".
        if (eq >= 0 && !value.isEmpty() && AsciiEqualsIgnoreCase(key, name))
            return UnescapeParam(value.toString());
        if (end == all.size())
            break;
        start = end + 1;
    }
    return {};
}

QString UnescapeParam(const QString &text)
{
    QString out = text;
    // "&eq%" is replaced before "&lim%".
    out.replace(QLatin1String("&eq%"), QLatin1String("="));
    out.replace(QLatin1String("&lim%"), QLatin1String(";"));
    return out;
}

} // namespace vpt
