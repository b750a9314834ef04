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

// Clears the control, opens the template and sets the control up for filling;
// `fill` writes the cells; then the control is made read-only and shown the
// way the report windows show it (no labels, scroll bars, no border).
void fillReport(TCell &cell, const QString &templatePath, const std::function<void(TCell &)> &fill);

void setCells(TCell &cell, const QVector<CellText> &cells);

// The print and preview buttons: without a printer only the message.
void printFirstSheet(TCell &cell, QWidget *focusAfter);
void previewFirstSheet(TCell &cell, const QString &noPrinterText, QWidget *focusAfter);

} // namespace vpt
