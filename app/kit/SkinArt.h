#pragma once
// The program's pictures, drawn with QPainter so they stay sharp at any size
// and need no image files beside the executable: title strips, icons, button
// faces, the wait animation, the login and main-window backgrounds.
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QSize>

namespace vpt::art {

// The Chinese UI face; every window uses it so CJK text never falls back to
// a random font.
QFont uiFont(int pixelSize, bool bold = false);

// Colours shared by the skinned windows.
QColor brandDark();
QColor brandLight();
QColor dialogBackground(); // the dialogs' pale blue

enum class ButtonState { Normal, Hover, Pressed, Disabled };
enum class ButtonTone { Primary, Secondary };

QPixmap titleStrip(int width, int height = 30);
QPixmap closeGlyph(bool hot, int side = 18);
QPixmap messageIcon(bool confirm, int side = 36);
QPixmap buttonFace(QSize size, ButtonState state, ButtonTone tone);
// Frames of the wait window's animated strip, each 144x18.
QList<QPixmap> waitFrames();
QPixmap loginHeader(QSize size, const QString &title);
QPixmap loginSidePicture(QSize size);
QPixmap mainBackground(QSize size);
QPixmap appEmblem(int side);

enum class ToolGlyph { Office, Declare, FullProcess, QrCode, Query };
// Toolbar icons, 22x20.
QIcon toolIcon(ToolGlyph glyph);

} // namespace vpt::art
