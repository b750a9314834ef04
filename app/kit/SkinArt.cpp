/*
 * Draws every skin picture at run time with QPainter. Each public function creates a transparent
 * pixmap of the requested size, turns on antialiasing, paints gradients, paths and text, and
 * returns the image. File-local helpers supply the blank canvas, the render hints, vertical fills,
 * the car shape and the star emblem, and the larger pictures reuse them. Nothing is cached between
 * calls, so each call repaints from scratch at whatever size it is given.
 */
#include "app/kit/SkinArt.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace vpt::art {
namespace {

// Starts from fully transparent pixels, so any area left unpainted shows whatever lies beneath,
// such as the corners outside a rounded button.
QPixmap blank(QSize size)
{
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    return pm;
}

void antialias(QPainter &p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
}

// The gradient runs from the top edge to the bottom-left corner of r, so the colour changes only
// vertically across the whole rectangle.
void fillVertical(QPainter &p, const QRect &r, const QColor &top, const QColor &bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.fillRect(r, g);
}

// A stylised car in side view; used by the login picture and the background.
QPainterPath carOutline(QRectF r)
{
    // Coordinates are fractions of r, so one shape scales to any rectangle; in a 200 by 100 rect
    // at the origin, at(0.5, 0.1) maps to (100, 10).
    const qreal w = r.width(), h = r.height();
    auto at = [&](qreal x, qreal y) { return QPointF(r.left() + x * w, r.top() + y * h); };
    QPainterPath body;
    // The outline rises from the bottom-left, arches over the roof and comes down at the rear;
    // closeSubpath then draws the flat bottom edge back to the start, at 0.78 of the height.
    body.moveTo(at(0.02, 0.78));
    body.lineTo(at(0.02, 0.58));
    body.quadTo(at(0.04, 0.46), at(0.16, 0.44));
    body.lineTo(at(0.30, 0.40));
    body.quadTo(at(0.40, 0.10), at(0.56, 0.10));
    body.lineTo(at(0.70, 0.12));
    body.quadTo(at(0.80, 0.16), at(0.88, 0.40));
    body.quadTo(at(0.98, 0.44), at(0.98, 0.58));
    body.lineTo(at(0.98, 0.78));
    body.closeSubpath();
    return body;
}

// Paints the body, window, pillar and wheels in that order, so each later part covers the earlier
// ones; save and restore leave the caller's pen and brush as they were.
void drawCar(QPainter &p, QRectF r, const QColor &body, const QColor &glass)
{
    p.save();
    p.setPen(Qt::NoPen);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, body.lighter(135));
    g.setColorAt(1, body.darker(120));
    p.setBrush(g);
    p.drawPath(carOutline(r));
    const qreal w = r.width(), h = r.height();
    QPainterPath win;
    win.moveTo(r.left() + 0.34 * w, r.top() + 0.40 * h);
    win.quadTo(r.left() + 0.42 * w, r.top() + 0.17 * h, r.left() + 0.55 * w, r.top() + 0.17 * h);
    win.lineTo(r.left() + 0.68 * w, r.top() + 0.19 * h);
    win.quadTo(r.left() + 0.76 * w, r.top() + 0.24 * h, r.left() + 0.82 * w, r.top() + 0.40 * h);
    win.closeSubpath();
    p.setBrush(glass);
    p.drawPath(win);
    // Pillar width scales with the car but never drops below one pixel; at a width of 320 it is
    // 2.0.
    p.setPen(QPen(body.darker(140), qMax<qreal>(1.0, w / 160)));
    p.drawLine(QPointF(r.left() + 0.57 * w, r.top() + 0.17 * h), QPointF(r.left() + 0.57 * w, r.top() + 0.40 * h));
    p.setPen(Qt::NoPen);
    // Wheels are centred at 24% and 76% of the width. Each is a dark tyre with a radius of 11% of
    // the width, with a light hub of half that radius drawn over it.
    for (qreal cx : {0.24, 0.76}) {
        const QPointF c(r.left() + cx * w, r.top() + 0.80 * h);
        const qreal rad = 0.11 * w;
        p.setBrush(QColor(40, 44, 52));
        p.drawEllipse(c, rad, rad);
        p.setBrush(QColor(200, 206, 214));
        p.drawEllipse(c, rad * 0.5, rad * 0.5);
    }
    p.restore();
}

// A round seal with a five-pointed star: the emblem of the product.
void drawEmblem(QPainter &p, QRectF r)
{
    p.save();
    // The highlight centre is shifted up and left by 15% of the size, and the radius of 0.7 of the
    // width reaches past the circle's edge.
    QRadialGradient g(r.center() - QPointF(r.width() * 0.15, r.height() * 0.15), r.width() * 0.7);
    g.setColorAt(0, QColor(236, 72, 60));
    g.setColorAt(1, QColor(170, 22, 22));
    p.setPen(QPen(QColor(255, 214, 102), qMax<qreal>(1.5, r.width() / 18)));
    p.setBrush(g);
    p.drawEllipse(r.adjusted(1, 1, -1, -1));
    QPolygonF star;
    const QPointF c = r.center();
    const qreal outer = r.width() * 0.30, inner = outer * 0.42;
    // Ten vertices alternate between the outer and inner radius, starting straight up at -pi/2 and
    // stepping 36 degrees, which gives five points; at side 100 the outer radius is 30 and the
    // inner 12.6.
    for (int i = 0; i < 10; ++i) {
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        const qreal rad = (i % 2 == 0) ? outer : inner;
        star << QPointF(c.x() + rad * qCos(a), c.y() + rad * qSin(a));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 214, 102));
    p.drawPolygon(star);
    p.restore();
}

} // namespace

// Sets a pixel size rather than a point size, so text height matches the pixel geometry of the
// pictures; the style hint lets Qt pick a sans-serif face when the named family is missing.
QFont uiFont(int pixelSize, bool bold)
{
    QFont f(QStringLiteral("Noto Sans CJK SC"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

QColor brandDark() { return QColor(12, 66, 132); }
QColor brandLight() { return QColor(44, 128, 214); }
QColor dialogBackground() { return QColor(247, 250, 255); }

// A three-stop vertical gradient goes from lightened brand blue to dark brand blue. A light line
// on the top row and a dark line on the bottom row then give a raised bevel.
QPixmap titleStrip(int width, int height)
{
    QPixmap pm = blank(QSize(width, height));
    QPainter p(&pm);
    antialias(p);
    QLinearGradient g(0, 0, 0, height);
    g.setColorAt(0, brandLight().lighter(112));
    g.setColorAt(0.5, brandLight());
    g.setColorAt(1, brandDark());
    p.fillRect(pm.rect(), g);
    p.setPen(QColor(255, 255, 255, 90));
    p.drawLine(0, 0, width, 0);
    p.setPen(QColor(0, 0, 0, 60));
    p.drawLine(0, height - 1, width, height - 1);
    // A soft sheen across the left half keeps the strip from looking flat.
    QLinearGradient sheen(0, 0, width * 0.6, 0);
    sheen.setColorAt(0, QColor(255, 255, 255, 40));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    // The sheen covers only the upper half and fades to clear at 60% of the width; the gradient's
    // default pad spread keeps it clear beyond that.
    p.fillRect(QRect(0, 0, width, height / 2), sheen);
    return pm;
}

// hot adds the red rounded backing; otherwise only the white cross is drawn, over whatever lies
// beneath.
QPixmap closeGlyph(bool hot, int side)
{
    QPixmap pm = blank(QSize(side, side));
    QPainter p(&pm);
    antialias(p);
    if (hot) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(224, 67, 58));
        p.drawRoundedRect(QRectF(0, 0, side, side), 3, 3);
    }
    // Pen and inset scale with side: for side 18 the pen is 2 pixels wide and the cross runs from
    // 5.4 to 12.6 on each axis.
    p.setPen(QPen(Qt::white, side / 9.0, Qt::SolidLine, Qt::RoundCap));
    const qreal m = side * 0.3;
    p.drawLine(QPointF(m, m), QPointF(side - m, side - m));
    p.drawLine(QPointF(side - m, m), QPointF(m, side - m));
    return pm;
}

// confirm selects the orange palette with a question mark, otherwise the blue palette with an i;
// the glyph is 62% of side, which is 22 pixels at the default 36.
QPixmap messageIcon(bool confirm, int side)
{
    QPixmap pm = blank(QSize(side, side));
    QPainter p(&pm);
    antialias(p);
    const QRectF r(1, 1, side - 2, side - 2);
    QRadialGradient g(r.center() - QPointF(side * 0.18, side * 0.2), side * 0.75);
    if (confirm) {
        g.setColorAt(0, QColor(255, 190, 80));
        g.setColorAt(1, QColor(226, 126, 16));
    } else {
        g.setColorAt(0, QColor(96, 170, 245));
        g.setColorAt(1, QColor(20, 96, 190));
    }
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.2));
    p.setBrush(g);
    p.drawEllipse(r);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("DejaVu Serif"));
    f.setPixelSize(int(side * 0.62));
    f.setBold(true);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, confirm ? QStringLiteral("?") : QStringLiteral("i"));
    return pm;
}

// The tone gives the base colours and the state then adjusts them. Hover lightens both, Pressed
// swaps top and bottom so the face looks sunken, and Disabled replaces all three with greys
// whatever the tone.
QPixmap buttonFace(QSize size, ButtonState state, ButtonTone tone)
{
    QPixmap pm = blank(size);
    QPainter p(&pm);
    antialias(p);
    // The half-pixel inset puts the one-pixel border on pixel centres, so it stays one crisp row
    // instead of smearing over two.
    const QRectF r = QRectF(pm.rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor top, bottom, border;
    if (tone == ButtonTone::Primary) {
        top = QColor(70, 152, 232);
        bottom = QColor(22, 98, 188);
        border = QColor(14, 74, 150);
    } else {
        top = QColor(255, 255, 255);
        bottom = QColor(226, 233, 243);
        border = QColor(150, 170, 196);
    }
    switch (state) {
    case ButtonState::Normal: break;
    case ButtonState::Hover: top = top.lighter(110); bottom = bottom.lighter(112); break;
    case ButtonState::Pressed: std::swap(top, bottom); break;
    case ButtonState::Disabled:
        top = QColor(236, 236, 236); bottom = QColor(214, 214, 214); border = QColor(180, 180, 180);
        break;
    }
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(QPen(border, 1));
    p.setBrush(g);
    p.drawRoundedRect(r, 4, 4);
    // The highlight line is drawn only on raised faces; it is inset 4 pixels at each end to stay
    // inside the corners of radius 4.
    if (state != ButtonState::Pressed && state != ButtonState::Disabled) {
        p.setPen(QPen(QColor(255, 255, 255, 110), 1));
        p.drawLine(QPointF(4, 1.5), QPointF(size.width() - 4, 1.5));
    }
    return pm;
}

QList<QPixmap> waitFrames()
{
    // Ten blocks; a bright head with a fading tail sweeps left to right.
    constexpr int frameCount = 12, blocks = 10, w = 144, h = 18;
    QList<QPixmap> frames;
    for (int f = 0; f < frameCount; ++f) {
        QPixmap pm(w, h);
        pm.fill(Qt::white);
        QPainter p(&pm);
        antialias(p);
        for (int b = 0; b < blocks; ++b) {
            // With head = f - 1, frame 0 lights nothing and frame 1 lights block 0. Frame 11 has
            // its head at 10, one past the last block, so only the tail on blocks 7 to 9 remains.
            const int head = f - 1; // the head enters from outside the strip
            const int dist = head - b;
            QColor c(214, 226, 242);
            // The head and up to three blocks behind it are lit, with alpha falling 255, 200, 145,
            // 90; every other block keeps the pale colour.
            if (dist >= 0 && dist < 4) {
                const int alpha = 255 - dist * 55;
                c = QColor(28, 110, 205, alpha);
            }
            // Cells are 11 wide on a 14-pixel pitch from x = 4, so the tenth cell ends at 4 + 9*14
            // + 11 = 141, inside the 144-pixel width.
            const QRectF cell(4 + b * 14, 3, 11, 12);
            p.setPen(Qt::NoPen);
            // The pale base goes under each cell first, so a translucent tail colour blends over
            // pale blue rather than over the white background.
            p.setBrush(QColor(214, 226, 242));
            p.drawRoundedRect(cell, 2.5, 2.5);
            p.setBrush(c);
            p.drawRoundedRect(cell, 2.5, 2.5);
        }
        frames << pm;
    }
    return frames;
}

QPixmap appEmblem(int side)
{
    QPixmap pm = blank(QSize(side, side));
    QPainter p(&pm);
    antialias(p);
    drawEmblem(p, QRectF(0, 0, side, side));
    return pm;
}

QPixmap loginHeader(QSize size, const QString &title)
{
    QPixmap pm = blank(size);
    QPainter p(&pm);
    antialias(p);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, brandDark());
    g.setColorAt(1, brandLight());
    p.fillRect(pm.rect(), g);
    // Thin diagonal light bands, a quiet texture behind the title.
    p.setPen(QPen(QColor(255, 255, 255, 18), 14));
    // Bands start at mid-width and step 46 pixels. Each one slants back by the full height, and x
    // runs up to width + height so that lower ends still reach the right edge.
    for (int x = size.width() / 2; x < size.width() + size.height(); x += 46)
        p.drawLine(x, 0, x - size.height(), size.height());
    // The emblem fills the height minus 11 pixels top and bottom; an 80-pixel header gives a
    // 58-pixel square at (18, 11).
    const int emblem = size.height() - 22;
    drawEmblem(p, QRectF(18, 11, emblem, emblem));
    p.setPen(Qt::white);
    // The title box starts 12 pixels right of the emblem and stops 14 pixels above the bottom, so
    // the centred title sits above the subtitle, which begins 8 pixels below mid-height.
    p.setFont(uiFont(26, true));
    p.drawText(QRect(30 + emblem, 0, size.width() - emblem - 60, size.height() - 14),
               Qt::AlignLeft | Qt::AlignVCenter, title);
    p.setFont(uiFont(12));
    p.setPen(QColor(214, 232, 255));
    p.drawText(QRect(32 + emblem, size.height() / 2 + 8, size.width() - emblem - 60, 20),
               Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vehicle Purchase Tax Online Filing"));
    return pm;
}

QPixmap loginSidePicture(QSize size)
{
    QPixmap pm = blank(size);
    QPainter p(&pm);
    antialias(p);
    fillVertical(p, pm.rect(), QColor(224, 238, 252), QColor(250, 252, 255));
    // City skyline in pale blue.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(196, 218, 240));
    // Skyline and road share base, at 70% of the height: buildings stand on it and the road fills
    // everything below.
    const int base = int(size.height() * 0.70);
    const int widths[] = {34, 22, 40, 28, 46, 24, 36, 30, 42, 26, 38};
    const int heights[] = {90, 130, 70, 150, 110, 84, 170, 96, 124, 76, 104};
    int x = 6;
    // Building sizes cycle through the eleven widths and heights with 4-pixel gaps until x passes
    // the right edge; anything beyond the pixmap is clipped.
    for (int i = 0; x < size.width(); i = (i + 1) % 11) {
        p.drawRect(x, base - heights[i], widths[i], heights[i]);
        x += widths[i] + 4;
    }
    // Road with lane marks.
    p.setBrush(QColor(88, 104, 126));
    p.drawRect(0, base, size.width(), size.height() - base);
    p.setBrush(QColor(255, 255, 255, 200));
    for (int lx = 10; lx < size.width(); lx += 60)
        p.drawRect(lx, base + (size.height() - base) / 2, 32, 4);
    // The car box spans 62% of the width starting 18% in. Its top is 18% of the height above base
    // and it is 24% tall, so its bottom reaches 6% below base and the wheels stand on the road.
    drawCar(p, QRectF(size.width() * 0.18, base - size.height() * 0.18, size.width() * 0.62, size.height() * 0.24),
            QColor(206, 40, 40), QColor(200, 226, 250));
    p.setPen(brandDark());
    p.setFont(uiFont(22, true));
    p.drawText(QRect(0, 24, size.width(), 34), Qt::AlignHCenter, QStringLiteral("购车纳税  网上办理"));
    p.setFont(uiFont(13));
    p.setPen(QColor(70, 96, 130));
    p.drawText(QRect(0, 62, size.width(), 24), Qt::AlignHCenter,
               QStringLiteral("申报 · 缴款 · 完税证明  一站完成"));
    return pm;
}

QPixmap mainBackground(QSize size)
{
    QPixmap pm = blank(size);
    QPainter p(&pm);
    antialias(p);
    fillVertical(p, pm.rect(), QColor(234, 243, 252), QColor(196, 219, 242));
    // Two broad waves along the bottom.
    for (int layer = 0; layer < 2; ++layer) {
        QPainterPath wave;
        // The second wave starts 8% of the height lower, and its first control point is 30 pixels
        // lower, so the darker layer lies below and over the paler one.
        const qreal y0 = size.height() * (0.74 + 0.08 * layer);
        wave.moveTo(0, y0);
        wave.cubicTo(size.width() * 0.3, y0 - 70 + layer * 30, size.width() * 0.6, y0 + 60,
                     size.width(), y0 - 20);
        wave.lineTo(size.width(), size.height());
        wave.lineTo(0, size.height());
        wave.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(layer == 0 ? QColor(120, 170, 226, 90) : QColor(32, 100, 180, 110));
        p.drawPath(wave);
    }
    // The emblem side is a fifth of the shorter dimension, centred horizontally with its bottom on
    // the vertical centre; for 1000 by 700 that is 140 square at (430, 210).
    const int side = qMin(size.width(), size.height()) / 5;
    const QRect mark(size.width() / 2 - side / 2, size.height() / 2 - side, side, side);
    // Opacity applies to everything drawn until it is reset, which makes the emblem and caption
    // watermarks.
    p.setOpacity(0.30);
    drawEmblem(p, mark);
    p.setOpacity(0.45);
    p.setPen(brandDark());
    // The caption font is a third of the emblem side but at least 24 pixels, and its box starts 16
    // pixels below the emblem.
    p.setFont(uiFont(qMax(24, side / 3), true));
    p.drawText(QRect(0, mark.bottom() + 16, size.width(), side / 2), Qt::AlignHCenter | Qt::AlignTop,
               QStringLiteral("车辆购置税网上申报系统"));
    p.setOpacity(1.0);
    return pm;
}

// Each glyph is drawn on a 22 by 20 transparent canvas in the shared blue, dark and gold, and the
// pixmap becomes a single-size icon.
QIcon toolIcon(ToolGlyph glyph)
{
    QPixmap pm = blank(QSize(22, 20));
    QPainter p(&pm);
    antialias(p);
    const QColor blue(24, 102, 196), dark(12, 60, 120), gold(240, 170, 30);
    switch (glyph) {
    case ToolGlyph::Office: {
        // A building with columns: the tax office.
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        QPolygonF roof;
        roof << QPointF(11, 1) << QPointF(21, 6) << QPointF(1, 6);
        p.drawPolygon(roof);
        for (int x : {3, 8, 13, 18})
            p.drawRect(QRectF(x - 0.5, 7.5, 2.5, 8));
        p.setBrush(dark);
        p.drawRect(QRectF(1, 16.5, 20, 2.5));
        break;
    }
    case ToolGlyph::Declare: {
        p.setPen(QPen(dark, 1));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(3.5, 1.5, 13, 17), 1.5, 1.5);
        p.setPen(QPen(blue, 1.4));
        for (qreal y : {6.0, 9.5, 13.0})
            p.drawLine(QPointF(6, y), QPointF(14, y));
        p.setPen(QPen(gold, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(13, 17), QPointF(20, 9));
        break;
    }
    case ToolGlyph::FullProcess: {
        p.setPen(QPen(QColor(22, 150, 90), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Arc angles are in sixteenths of a degree: two 150-degree arcs starting at 30 and 210
        // degrees leave two 30-degree gaps where the arrowheads go.
        p.drawArc(QRectF(3, 2, 16, 16), 30 * 16, 150 * 16);
        p.drawArc(QRectF(3, 2, 16, 16), 210 * 16, 150 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(22, 150, 90));
        p.drawPolygon(QPolygonF() << QPointF(19.5, 4) << QPointF(20.5, 10) << QPointF(14.5, 8.5));
        p.drawPolygon(QPolygonF() << QPointF(2.5, 16) << QPointF(1.5, 10) << QPointF(7.5, 11.5));
        break;
    }
    case ToolGlyph::QrCode: {
        p.setPen(Qt::NoPen);
        p.setBrush(dark);
        // Each finder is a 7-pixel square with white and dark squares nested 1.2 and 2.4 pixels
        // in; it sets every brush itself, so calls do not depend on what was drawn before.
        auto finder = [&](qreal x, qreal y) {
            p.setBrush(dark);
            p.drawRect(QRectF(x, y, 7, 7));
            p.setBrush(Qt::white);
            p.drawRect(QRectF(x + 1.2, y + 1.2, 4.6, 4.6));
            p.setBrush(dark);
            p.drawRect(QRectF(x + 2.4, y + 2.4, 2.2, 2.2));
        };
        finder(3, 1);
        finder(12, 1);
        finder(3, 11);
        // The 4 by 4 grid fills the fourth corner with 1.8-pixel modules starting at (12, 11).
        const bool bits[4][4] = {{1, 0, 1, 1}, {0, 1, 1, 0}, {1, 1, 0, 1}, {0, 1, 1, 1}};
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (bits[r][c])
                    p.drawRect(QRectF(12 + c * 1.8, 11 + r * 1.8, 1.8, 1.8));
        break;
    }
    case ToolGlyph::Query: {
        p.setPen(QPen(blue, 2.2));
        p.setBrush(QColor(220, 236, 252));
        p.drawEllipse(QRectF(2, 1.5, 12, 12));
        p.setPen(QPen(dark, 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(13, 12.5), QPointF(19, 18));
        break;
    }
    }
    return QIcon(pm);
}

} // namespace vpt::art
