#pragma once
// Fonts for printed forms. The forms name Windows fonts (宋体, 黑体, Arial);
// where those are missing the text must still come out in Chinese, so every
// family is followed by CJK families that the platform ships.
#include <QFont>
#include <QStringList>

class QPaintDevice;

namespace vpt::report {

// The family list to try for a named face: the face itself, its usual
// aliases, then a serif or sans CJK face matching its character.
QStringList fontFamiliesFor(const QString &family);

// A font whose point size is exact on `device` when drawing at pxPerMm device
// pixels per millimetre (the screen may be zoomed, the printer may not be
// at its nominal resolution).
QFont printFont(const QString &family, double pointSize, bool bold, const QPaintDevice *device, double pxPerMm);

} // namespace vpt::report
