/*
 * Builds the shared frame of the registration windows: a frameless dialog with a skin-drawn title
 * strip above a grid of label/field rows and a row of buttons. The strip holds the caption, a
 * close glyph wired to reject, and drag handling. Subclasses fill form() and buttons() in their
 * constructors. When the program shows the dialog, showEvent closes the button row with a stretch,
 * sizes the dialog to its content and centres it over the parent window or the primary screen.
 * paintEvent draws a one-pixel border in the brand colour over the filled background.
 */
#include "refdata/registration/RegistrationDialog.h"

#include "app/kit/SkinArt.h"
#include "app/kit/TImageButton.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vpt {
namespace {

constexpr int kTitleHeight = 30;

class TitleStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The pixmap is requested at the strip's current size on every paint, so a resized strip
        // is redrawn to fit.
        p.drawPixmap(0, 0, art::titleStrip(width(), height()));
    }
};

} // namespace

RegistrationDialog::RegistrationDialog(const QString &objectName, const QString &title, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(objectName);
    setWindowTitle(title);
    setFont(art::uiFont(13));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, art::dialogBackground());
    setPalette(pal);
    // Makes the palette's Window colour fill the dialog behind its children.
    setAutoFillBackground(true);

    auto *strip = new TitleStrip(this);
    strip->setObjectName(QStringLiteral("img_Title"));
    strip->setFixedHeight(kTitleHeight);
    auto *caption = new QLabel(title, strip);
    caption->setObjectName(QStringLiteral("lblTitle"));
    caption->setFont(art::uiFont(14, true));
    caption->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // Clicks pass through the caption to the strip, so dragging works on the caption as well as on
    // the bare strip.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    WindowDragger::attach(strip);
    img_Close = new TCloseGlyph(strip);
    img_Close->setObjectName(QStringLiteral("img_Close"));
    img_Close->setAccessibleName(QStringLiteral("关闭"));
    connect(img_Close, &QAbstractButton::clicked, this, &QDialog::reject);
    auto *stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(12, 0, 6, 0);
    stripRow->addWidget(caption);
    stripRow->addStretch();
    stripRow->addWidget(img_Close);

    auto *body = new QVBoxLayout(this);
    body->setContentsMargins(0, 0, 0, 16);
    body->setSpacing(14);
    body->addWidget(strip);
    form_ = new QGridLayout;
    form_->setContentsMargins(28, 8, 28, 0);
    form_->setHorizontalSpacing(10);
    form_->setVerticalSpacing(10);
    // Column 2 keeps at least 100 pixels, even when no row places anything there.
    form_->setColumnMinimumWidth(2, 100);
    body->addLayout(form_);
    buttons_ = new QHBoxLayout;
    buttons_->setSpacing(24);
    // This leading stretch, together with the trailing one that showEvent adds, centres the
    // buttons.
    buttons_->addStretch();
    body->addLayout(buttons_);
    // Takes the spare height, so the form and buttons stay at the top when the dialog is taller
    // than its content.
    body->addStretch();
}

void RegistrationDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system (for example a restore). Skipping them
    // means only program-initiated shows resize and re-centre.
    if (event->spontaneous())
        return;
    // The button row closes with a stretch so the buttons sit centred.
    if (buttons_->count() > 0 && !buttons_->itemAt(buttons_->count() - 1)->spacerItem())
        buttons_->addStretch();
    adjustSize();
    // Centres over the parent's top-level window, or over the primary screen's available area when
    // there is no parent; with neither, the dialog is not moved.
    const QWidget *over = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect area = over ? over->geometry()
                            : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                                : QRect());
    if (area.isValid())
        move(area.center() - rect().center());
}

void RegistrationDialog::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter p(this);
    p.setPen(art::brandDark());
    // A QRect outline drawn with a one-pixel pen extends one pixel past right() and bottom().
    // Shrinking the rect by one keeps the border on the last visible column and row.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

} // namespace vpt
