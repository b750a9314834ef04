/*
 * Builds and reads the column layout of the read-only list windows. SetListColumns resets a
 * QTreeWidget's header from TColumnInfo descriptions, and NewListView creates a configured list
 * and applies them through it. ListColumnAlignment reads the stored alignment back from the header
 * item, so row cells can match their column.
 */
#include "store/widgets/ListColumns.h"

#include <QHeaderView>
#include <QTreeWidget>

namespace vpt {

void SetListColumns(QTreeWidget *list, const QList<TColumnInfo> &columns)
{
    if (!list)
        return;
    // Going to zero first removes every existing column before the new count is set.
    list->setColumnCount(0);
    list->setColumnCount(int(columns.size()));
    list->header()->setMinimumSectionSize(kMinListColumnWidth);
    QTreeWidgetItem *header = list->headerItem();
    for (int i = 0; i < columns.size(); ++i) {
        const TColumnInfo &c = columns[i];
        header->setText(i, c.caption);
        header->setTextAlignment(i, c.alignment | Qt::AlignVCenter);
        // A width below the minimum, such as 0 or 10, is raised to 25; a width of 120 stays 120.
        list->setColumnWidth(i, qMax(c.width, kMinListColumnWidth));
    }
}

Qt::Alignment ListColumnAlignment(const QTreeWidget *list, int column)
{
    if (!list || column < 0 || column >= list->columnCount())
        return Qt::AlignLeft;
    // The mask drops the AlignVCenter that SetListColumns adds. A column described with AlignRight
    // therefore returns AlignRight alone, and an out-of-range column falls back to AlignLeft.
    return Qt::Alignment(list->headerItem()->textAlignment(column)) & Qt::AlignHorizontal_Mask;
}

QTreeWidget *NewListView(QWidget *parent, const QList<TColumnInfo> &columns)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(QStringLiteral("listv3"));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setStretchLastSection(true);
    SetListColumns(list, columns);
    return list;
}

int SelectedRow(const QTreeWidget *list)
{
    const QList<QTreeWidgetItem *> selected = list->selectedItems();
    // Unlike the functions above, there is no null check here. With single selection the first
    // selected item is the row, and its top-level index is returned.
    return selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.first());
}

} // namespace vpt
