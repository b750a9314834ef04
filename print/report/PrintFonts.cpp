#include "print/report/PrintFonts.h"

#include <QFontDatabase>
#include <QPaintDevice>

namespace vpt::report {

QStringList fontFamiliesFor(const QString &family)
{
    static const QStringList cjkSerif = {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                                         QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Droid Sans Fallback")};
    static const QStringList cjkSans = {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC"),
                                        QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Droid Sans Fallback")};
    const QString f = family.isEmpty() ? QStringLiteral("宋体") : family;
    QStringList aliases{f};
    bool sans = false;
    if (f == u"宋体" || f.compare(u"SimSun", Qt::CaseInsensitive) == 0) {
        aliases << QStringLiteral("SimSun") << QStringLiteral("宋体");
    } else if (f == u"黑体" || f.compare(u"SimHei", Qt::CaseInsensitive) == 0) {
        aliases << QStringLiteral("SimHei") << QStringLiteral("黑体");
        sans = true;
    } else if (f == u"楷体" || f.compare(u"KaiTi", Qt::CaseInsensitive) == 0) {
        aliases << QStringLiteral("KaiTi") << QStringLiteral("楷体");
    } else if (f.compare(u"Arial", Qt::CaseInsensitive) == 0) {
        sans = true;
    }
    QStringList list;
    for (const QString &a : aliases)
        if (QFontDatabase::hasFamily(a))
            list << a;
    if (list.isEmpty()) {
        // The named face is missing. Font configuration would hand its name to
        // a CJK face whose Latin glyphs lose their text in PDF files, so Latin
        // text takes a Latin face and only Chinese falls through to CJK.
        list << (sans ? QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}
                      : QStringList{QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    }
    list << (sans ? cjkSans : cjkSerif);
    list.removeDuplicates();
    return list;
}

QFont printFont(const QString &family, double pointSize, bool bold, const QPaintDevice *device, double pxPerMm)
{
    QFont font;
    font.setFamilies(fontFamiliesFor(family));
    font.setBold(bold);
    // Qt turns points into pixels with the device's logical resolution; scale
    // so that the result matches the millimetre scale we draw with.
    const double dpi = device ? device->logicalDpiY() : 96.0;
    font.setPointSizeF(pointSize * pxPerMm * 25.4 / dpi);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

} // namespace vpt::report
