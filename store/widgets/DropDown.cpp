/*
 * Measures each item's text in the box's font and sets the popup's minimum width, so long entries
 * are not cut off.
 */
#include "store/widgets/DropDown.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>

namespace vpt {

void FitDropDownWidth(QComboBox *box)
{
    if (!box || box->count() == 0)
        return;
    const QFontMetrics metrics(box->font());
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = qMax(widest, metrics.horizontalAdvance(box->itemText(i)));
    // The margin scales with the font, so larger fonts get wider padding.
    box->view()->setMinimumWidth(widest + 2 * metrics.horizontalAdvance(QStringLiteral("我")));
}

} // namespace vpt
