#pragma once
// Column set-up of the list windows.
#include <QList>
#include <QString>
#include <Qt>

class QTreeWidget;
class QWidget;

namespace vpt {

struct TColumnInfo {
    QString caption;
    int width = 0;                         // pixels
    Qt::Alignment alignment = Qt::AlignLeft;  // Qt::AlignLeft, AlignRight or AlignHCenter
};

// The narrowest a column may be, by the user or by a description.
inline constexpr int kMinListColumnWidth = 25;

// Removes every column, then adds one per description in order with its
// caption, width (at least kMinListColumnWidth) and header alignment. Rows
// stay; the windows refill them after setting the columns.
void SetListColumns(QTreeWidget *list, const QList<TColumnInfo> &columns);

// The alignment a list row's cell in `column` should use (as set above).
Qt::Alignment ListColumnAlignment(const QTreeWidget *list, int column);

// A read-only list `listv3` with these columns: whole rows selected, one at
// a time.
QTreeWidget *NewListView(QWidget *parent, const QList<TColumnInfo> &columns);

// The selected row, or -1.
int SelectedRow(const QTreeWidget *list);

} // namespace vpt
