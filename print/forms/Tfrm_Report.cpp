/*
 * Builds the declaration print dialog, opening maximised, with print, preview and save-PDF buttons
 * above a TCell. The record, the 2D-code flag and the folder must be set before the first show,
 * because showEvent calls FormShow only once. FormShow fills the form template from the record and
 * the code dictionary. When the flag is on, it also renders the declaration code into a file and
 * places that picture on the form. The buttons pass the cell to shared print, preview and PDF
 * helpers.
 */
#include "print/forms/Tfrm_Report.h"

#include "print/ewm/DeclarationCode.h"
#include "print/forms/ReportFill.h"
#include "print/report/TCell.h"
#include "store/AppDirectory.h"
#include "store/dict/DdUtil.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

Tfrm_Report::Tfrm_Report(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_Report"));
    setWindowTitle(QStringLiteral("申报表管理"));

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnl_Top"));
    auto *barLayout = new QHBoxLayout(bar);
    btn1_ = new QPushButton(QStringLiteral("打印"), bar);
    btn1_->setObjectName(QStringLiteral("btn1"));
    btnPrintView_ = new QPushButton(QStringLiteral("打印预览"), bar);
    btnPrintView_->setObjectName(QStringLiteral("btn_PrintView"));
    btnPdf_ = new QPushButton(QStringLiteral("保存PDF"), bar);
    btnPdf_->setObjectName(QStringLiteral("btn_Pdf"));
    barLayout->addWidget(btn1_);
    barLayout->addWidget(btnPrintView_);
    barLayout->addWidget(btnPdf_);
    barLayout->addStretch(1);

    cell_ = new TCell(this);
    cell_->setObjectName(QStringLiteral("cell"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(cell_, 1);
    // The size to restore to; a resize after the state would cancel it.
    resize(1024, 768);
    setWindowState(Qt::WindowMaximized);

    connect(btn1_, &QPushButton::clicked, this, &Tfrm_Report::btn1Click);
    connect(btnPrintView_, &QPushButton::clicked, this, &Tfrm_Report::btn_PrintViewClick);
    connect(btnPdf_, &QPushButton::clicked, this, &Tfrm_Report::btn_PdfClick);
}

void Tfrm_Report::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void Tfrm_Report::FormShow()
{
    const QString dir = appDir_.isEmpty() ? vpt::appDirectory() : appDir_;
    // One dictionary reference serves both the form cells and the code image, so both read the
    // same codes. The callback captures it and record_ by reference.
    const vpt::TDdUtil &dict = vpt::DdUtil();
    vpt::fillReport(*cell_, dir + QStringLiteral("Config/") + templateName(),
                    [&](TCell &cell) { vpt::setCells(cell, vpt::declarationFormCells(record_, dict)); });
    // The code picture is added only after the form is filled. It is read back from
    // declarationCodeFile(dir), using the same folder the renderer wrote under.
    if (twoDCode_) {
        vpt::renderDeclarationCode(record_, dict, dir);
        cell_->insertPicture(7, 1, vpt::declarationCodeFile(dir), 3);
    }
}

void Tfrm_Report::btn1Click()
{
    vpt::printFirstSheet(*cell_, btn1_);
}

void Tfrm_Report::btn_PrintViewClick()
{
    vpt::previewFirstSheet(*cell_, QString::fromUtf8(vpt::kNoPrinterPreviewText), btnPrintView_);
}

void Tfrm_Report::btn_PdfClick()
{
    vpt::exportFirstSheetPdf(*cell_, btnPdf_);
}
