#pragma once
// The one way the template windows load and fill their report control, and
// the print and preview buttons they share.
#include "print/forms/PrintCells.h"

#include <QString>
#include <QVector>

#include <functional>

class TCell;
class QWidget;

namespace vpt {

inline constexpr const char *kNoPrinterText = "系统没有安装打印机,不能打印!";
inline constexpr const char *kNoPrinterPreviewText = "系统没有安装打印机,不能打印预览!";
inline constexpr const char *kPrintFailedText = "打印失败，请检查打印机后重试。";
inline constexpr const char *kPdfSavedText = "已保存为PDF文件：";
inline constexpr const char *kPdfFailedText = "PDF文件保存失败，请换一个保存位置后重试：";

// Clears the control, opens the template and sets the control up for filling;
// `fill` writes the cells; then the control is made read-only and shown the
// way the report windows show it (no labels, scroll bars, no border).
void fillReport(TCell &cell, const QString &templatePath, const std::function<void(TCell &)> &fill);

void setCells(TCell &cell, const QVector<CellText> &cells);

// The print and preview buttons: without a printer only the message.
void printFirstSheet(TCell &cell, QWidget *focusAfter);
void previewFirstSheet(TCell &cell, const QString &noPrinterText, QWidget *focusAfter);
// The save-as-PDF button: the first sheet into a file the user names, and
// where it went (or that it could not be written).
void exportFirstSheetPdf(TCell &cell, QWidget *focusAfter);

} // namespace vpt
