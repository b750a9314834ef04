/*
 * Builds a voucher dialog, centred on the primary screen, with print, preview and save-PDF buttons
 * above a TCell that fills the rest. The header setters must run before the dialog is first shown,
 * because the first showEvent calls FormShow once. FormShow loads the voucher template from the
 * Config folder and, through a callback, inserts the extra rows and writes the lines and header
 * texts. Each button hands the cell and itself to a shared print, preview or PDF helper.
 */
#include "print/forms/Tfrm_JkpzReport.h"

#include "print/forms/ReportFill.h"
#include "print/report/TCell.h"
#include "store/AppDirectory.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

Tfrm_JkpzReport::Tfrm_JkpzReport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_JkpzReport"));
    setWindowTitle(QStringLiteral("缴款凭证信息打印"));
    resize(1076, 749);
    // With no primary screen the window keeps its default position; otherwise a rectangle of the
    // dialog's size is centred on the screen's available area and its top-left corner is used.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnl_Top"));
    bar->setFixedHeight(41);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 4, 8, 4);
    btn3_ = new QPushButton(QStringLiteral("打印"), bar);
    btn3_->setObjectName(QStringLiteral("btn3"));
    btn1_ = new QPushButton(QStringLiteral("打印预览"), bar);
    btn1_->setObjectName(QStringLiteral("btn1"));
    btnPdf_ = new QPushButton(QStringLiteral("保存PDF"), bar);
    btnPdf_->setObjectName(QStringLiteral("btn_Pdf"));
    barLayout->addWidget(btn3_);
    barLayout->addWidget(btn1_);
    barLayout->addWidget(btnPdf_);
    barLayout->addStretch(1);

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("brixpnl1"));
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    cell_ = new TCell(panel);
    cell_->setObjectName(QStringLiteral("cell"));
    panelLayout->addWidget(cell_);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(panel, 1);

    connect(btn3_, &QPushButton::clicked, this, &Tfrm_JkpzReport::btn3Click);
    connect(btn1_, &QPushButton::clicked, this, &Tfrm_JkpzReport::btn1Click);
    connect(btnPdf_, &QPushButton::clicked, this, &Tfrm_JkpzReport::btn_PdfClick);
}

void Tfrm_JkpzReport::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs on the first show only, so hiding and showing the dialog again does not fill
    // the form a second time.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void Tfrm_JkpzReport::FormShow()
{
    // An empty appDir_ falls back to vpt::appDirectory(). The folder is joined to "Config/" with
    // no separator added, so it must already end in one.
    const QString dir = appDir_.isEmpty() ? vpt::appDirectory() : appDir_;
    vpt::fillReport(*cell_, dir + QStringLiteral("Config/") + templateName(), [this](TCell &cell) {
        // A sixth line would land on the total row and lose two of its
        // cells to the totals: give every line beyond the fifth a row of its own.
        cell.insertRows(vpt::kVoucherTotalRow, vpt::voucherExtraRows(lines_.size()));
        vpt::setCells(cell, vpt::voucherCells(lines_, header_));
    });
}

void Tfrm_JkpzReport::btn3Click()
{
    vpt::printFirstSheet(*cell_, btn3_);
}

void Tfrm_JkpzReport::btn1Click()
{
    // The voucher's preview shares the print button's wording.
    vpt::previewFirstSheet(*cell_, QString::fromUtf8(vpt::kNoPrinterText), btn1_);
}

void Tfrm_JkpzReport::btn_PdfClick()
{
    vpt::exportFirstSheetPdf(*cell_, btnPdf_);
}
