#include "print/report/PrintFonts.h"

#include <QPaintDevice>

namespace vpt::report {

QStringList fontFamiliesFor(const QString &family)
{
    static const QStringList serif = {QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC"),
                                      QStringLiteral("WenQuanYi Micro Hei")};
    static const QStringList sans = {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Serif CJK SC"),
                                     QStringLiteral("WenQuanYi Micro Hei")};
    QStringList list;
    const QString f = family.isEmpty() ? QStringLiteral("宋体") : family;
    list << f;
    bool isSans = false;
    if (f == u"宋体" || f.compare(u"SimSun", Qt::CaseInsensitive) == 0) {
        list << QStringLiteral("SimSun") << QStringLiteral("宋体");
    } else if (f == u"黑体" || f.compare(u"SimHei", Qt::CaseInsensitive) == 0) {
        list << QStringLiteral("SimHei") << QStringLiteral("黑体");
        isSans = true;
    } else if (f == u"楷体" || f.compare(u"KaiTi", Qt::CaseInsensitive) == 0) {
        list << QStringLiteral("KaiTi") << QStringLiteral("楷体");
    } else if (f.compare(u"Arial", Qt::CaseInsensitive) == 0) {
        list << QStringLiteral("Liberation Sans") << QStringLiteral("DejaVu Sans");
        isSans = true;
    }
    list << (isSans ? sans : serif);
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
