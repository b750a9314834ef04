/*
 * A modal dialog asking for the start and end of a download. Every show the dialog makes itself
 * refills the pickers with a month before today and today, centres the dialog on the primary
 * screen and focuses the end date. Confirming, by the OK button or by Enter, accepts only when the
 * end is not before the start and the start is not after today; the caller then reads startDate
 * and endDate.
 */
#include "query/status/Tfrm_SelRQ.h"

#include "app/kit/SkinArt.h"
#include "app/kit/TImageButton.h"
#include "store/services/Clock.h"
#include "store/services/DialogService.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace vpt {
namespace {

QDateEdit *DatePicker(const QString &name, QWidget *parent)
{
    auto *picker = new QDateEdit(parent);
    picker->setObjectName(name);
    picker->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    picker->setCalendarPopup(true);
    picker->setMinimumWidth(140);
    return picker;
}

} // namespace

// With CustomizeWindowHint only the listed hints are asked for: a title bar, and no close button
// hint.
Tfrm_SelRQ::Tfrm_SelRQ(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("Tfrm_SelRQ"));
    setWindowTitle(QStringLiteral("日期选择"));
    setFont(art::uiFont(13));
    setModal(true);

    lblXZRQQ = new QLabel(QStringLiteral("下载日期起："), this);
    lblXZRQQ->setObjectName(QStringLiteral("lblXZRQQ"));
    dtpXZRQQ = DatePicker(QStringLiteral("dtpXZRQQ"), this);
    lblXZRQQ->setBuddy(dtpXZRQQ);
    dtpXZRQQ->setAccessibleName(QStringLiteral("下载日期起"));
    lblXZRQZ = new QLabel(QStringLiteral("下载日期止："), this);
    lblXZRQZ->setObjectName(QStringLiteral("lblXZRQZ"));
    dtpXZRQZ = DatePicker(QStringLiteral("dtpXZRQZ"), this);
    lblXZRQZ->setBuddy(dtpXZRQZ);
    dtpXZRQZ->setAccessibleName(QStringLiteral("下载日期止"));

    btn_Ok = new TImageButton(QStringLiteral("确定"), art::ButtonTone::Primary, this);
    btn_Ok->setObjectName(QStringLiteral("btn_Ok"));
    btn_Ok->setFixedSize(88, 28);
    btn_Cancel = new TImageButton(QStringLiteral("取消"), art::ButtonTone::Secondary, this);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));
    btn_Cancel->setFixedSize(88, 28);
    connect(btn_Ok, &QAbstractButton::clicked, this, &Tfrm_SelRQ::btn_OkClick);
    connect(btn_Cancel, &QAbstractButton::clicked, this, &Tfrm_SelRQ::btn_CancelClick);

    auto *grid = new QGridLayout;
    grid->addWidget(lblXZRQQ, 0, 0, Qt::AlignRight);
    grid->addWidget(dtpXZRQQ, 0, 1);
    grid->addWidget(lblXZRQZ, 1, 0, Qt::AlignRight);
    grid->addWidget(dtpXZRQZ, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_Ok);
    buttons->addWidget(btn_Cancel);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 22, 28, 18);
    layout->setSpacing(16);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    setTabOrder(dtpXZRQQ, dtpXZRQZ);
    setTabOrder(dtpXZRQZ, btn_Ok);
    setTabOrder(btn_Ok, btn_Cancel);
}

QDate Tfrm_SelRQ::startDate() const { return dtpXZRQQ->date(); }
QDate Tfrm_SelRQ::endDate() const { return dtpXZRQZ->date(); }

void Tfrm_SelRQ::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore; skipping it keeps what
    // the user picked.
    if (event->spontaneous())
        return;
    const QDate today = clock().today();
    // addMonths keeps the day where it can and clamps it to the shorter month's last day
    // otherwise.
    dtpXZRQQ->setDate(today.addMonths(-1));
    dtpXZRQZ->setDate(today);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    dtpXZRQZ->setFocus();
}

void Tfrm_SelRQ::keyPressEvent(QKeyEvent *event)
{
    // Enter confirms the dates, as the dialog's default button would.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Return and the keypad's Enter run the same checks; every other key, Escape included,
        // goes to QDialog.
        btn_OkClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Tfrm_SelRQ::btn_OkClick()
{
    // Equal dates pass, and the end may lie after today; only the start is held to today.
    if (dtpXZRQZ->date() < dtpXZRQQ->date()) {
        ShowInfo(QStringLiteral("下载日期起不能大于下载日期止。"));
        return;
    }
    if (dtpXZRQQ->date() > clock().today()) {
        ShowInfo(QStringLiteral("下载日期起不能大于系统时间。"), dtpXZRQQ);
        return;
    }
    accept();
}

void Tfrm_SelRQ::btn_CancelClick() { reject(); }

} // namespace vpt
