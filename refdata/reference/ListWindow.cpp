/*
 * Helpers the reference-data list windows share: filling rows, the hidden default selector, the
 * heading and the count text.
 */
#include "refdata/reference/ListWindow.h"

#include "app/kit/SkinArt.h"
#include "refdata/forms/FormParts.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>

namespace vpt {

void FillListRows(QTreeWidget *list, const QList<QStringList> &cells, const QList<bool> &isDefault)
{
    list->clear();
    QList<QTreeWidgetItem *> items;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        // Row numbers start at 1 and take the first column, so cell i of a row lands in column
        // i+1.
        auto *item = new QTreeWidgetItem(QStringList{QString::number(i + 1)} + cells[i]);
        for (int c = 0; c < item->columnCount(); ++c) {
            item->setTextAlignment(c, ListColumnAlignment(list, c) | Qt::AlignVCenter);
            // isDefault.value(i) gives false past the end of the list, so a shorter isDefault
            // leaves the remaining rows in the normal colour.
            if (isDefault.value(i))
                item->setForeground(c, QColor(Qt::blue));
        }
        items << item;
    }
    list->addTopLevelItems(items);
    list->clearSelection();
    list->setCurrentItem(nullptr);
}

QComboBox *NewDefaultSelector(QWidget *parent)
{
    QComboBox *box = NewDropDown(parent, QStringLiteral("cbb_Mrbz"));
    FillCodeNames(box, QStringLiteral("mrbz"), {QStringLiteral("否")});
    // Index 1 is the first name after the choose entry; when the list gives no name other than
    // "否", the choose entry stays current.
    box->setCurrentIndex(box->count() > 1 ? 1 : 0);
    box->setEnabled(false);
    box->hide();
    return box;
}

QLabel *NewHeading(QWidget *parent, const QString &text)
{
    auto *heading = new QLabel(text, parent);
    heading->setObjectName(QStringLiteral("lbl_Heading"));
    heading->setFont(art::uiFont(16, true));
    heading->setStyleSheet(QStringLiteral("color: #0c4284; padding: 4px 0;"));
    return heading;
}

QString YesNo(bool isDefault) { return isDefault ? QStringLiteral("是") : QStringLiteral("否"); }

QString CountMessage(qsizetype rows)
{
    return rows == 0 ? QStringLiteral("未查询到相关记录。") : QStringLiteral("共查询到%1条记录。").arg(rows);
}

} // namespace vpt
