/*
 * Shows a fixed-size white waiting window with a navy message line and a thin blue-grey border.
 * The animation strip is made on the first show and kept after that. Every show centres the window
 * again, over the visible main window or else over the primary screen's free area. A visible
 * window repaints at once when its text changes.
 */
#include "app/kit/Tfrm_Status.h"

#include "app/kit/SkinArt.h"
#include "app/kit/TZeviAnimator.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QScreen>

namespace vpt {
namespace {

// The program's main window when one is up, for centring.
QWidget *mainWindow()
{
    // The first visible QMainWindow among the top-level widgets. Null when there is none, which
    // sends the caller to the screen instead.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w) && w->isVisible())
            return w;
    return nullptr;
}

} // namespace

Tfrm_Status::Tfrm_Status(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Tfrm_Status"));
    setWindowTitle(QStringLiteral("请稍候"));
    setFixedSize(276, 71);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setGeometry(13, 17, 251, 25);
    lblStatus->setAlignment(Qt::AlignCenter);
    lblStatus->setWordWrap(true);
    lblStatus->setTextFormat(Qt::PlainText);
    lblStatus->setFont(art::uiFont(14));
    lblStatus->setStyleSheet(QStringLiteral("color: navy;"));
}

void Tfrm_Status::setStatusText(const QString &text)
{
    lblStatus->setText(text);
    // A hidden window is not painted now; the label simply has the text at the next show.
    if (isVisible()) {
        lblStatus->repaint();
        repaint();
    }
}

QString Tfrm_Status::statusText() const { return lblStatus->text(); }

void Tfrm_Status::showEvent(QShowEvent *)
{
    // Built only once, so animator() stays null until the first show.
    if (!animator_) {
        animator_ = new TZeviAnimator(this);
        animator_->setObjectName(QStringLiteral("ani_Status"));
        animator_->setImageList(art::waitFrames());
        animator_->move(65, 40);
        animator_->setDelay(130);
        animator_->setTransparent(false);
        animator_->show();
        animator_->tick();
        animator_->setAnimate(true);
    }
    QRect around;
    if (QWidget *main = mainWindow())
        around = main->frameGeometry();
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        around = screen->availableGeometry();
    // Centres by moving the top-left corner. With the 276×71 size the window's own centre is (137,
    // 35), so a main frame centred at (960, 540) puts the window at (823, 505).
    move(around.center() - rect().center());
}

void Tfrm_Status::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(QColor(120, 150, 190));
    // Shrinking by one pixel keeps the right and bottom edges of the outline inside the widget.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace vpt
