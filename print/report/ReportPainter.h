#pragma once
// The one drawing routine of report sheets. The screen, the printer and PDF
// files all go through drawPage, so what a user sees is what comes out.
#include "print/report/ReportModel.h"

class QPainter;

namespace vpt::report {

// Draws page `page` (an index into sheet.pageRows()) with the paper's top-left
// corner at the painter's origin, at pxPerMm device pixels per millimetre.
// The paper itself is not filled; callers paint it when they need to.
void drawPage(QPainter &painter, const Sheet &sheet, int page, double pxPerMm);

// The rectangle of a cell's block on its page, in millimetres from the paper
// corner (used by the screen view to place its editor and by tests).
QRectF blockRectMm(const Sheet &sheet, int col, int row);

} // namespace vpt::report
