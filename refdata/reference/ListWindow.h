#pragma once
// What the list windows of the reference data share: the rows (row number
// first, the default rows in blue), the hidden default selector, and the
// heading of the window. The list itself is NewListView (ListColumns.h).
#include "store/widgets/ListColumns.h"

#include <QList>
#include <QStringList>

class QComboBox;
class QLabel;
class QTreeWidget;
class QWidget;

namespace vpt {

// Replaces the rows: each row's cells after the row number, and whether it
// is the default (drawn in blue). Nothing stays selected.
void FillListRows(QTreeWidget *list, const QList<QStringList> &cells, const QList<bool> &isDefault);

// The hidden, disabled flag selector `cbb_Mrbz`: "请选择" and the names of
// list "mrbz" other than "否", the first of those chosen.
QComboBox *NewDefaultSelector(QWidget *parent);

// The heading at the top of a window.
QLabel *NewHeading(QWidget *parent, const QString &text);

// "是" for the default mark, else "否".
QString YesNo(bool isDefault);

// The count message of a query: "未查询到相关记录。" or "共查询到N条记录。".
QString CountMessage(qsizetype rows);

} // namespace vpt
