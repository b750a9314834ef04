/*
 * Builds and fills the tax list the payment windows share and makes their buttons. NewTaxList sets
 * up the eight columns once. ShowTaxRecords then replaces the whole content, so each row's
 * position matches its index in the records given.
 */
#include "query/payment/PaymentWidgets.h"

#include "app/kit/TImageButton.h"
#include "query/payment/PaymentRules.h"
#include "store/widgets/ListColumns.h"

#include <QTreeWidget>

namespace vpt {

QTreeWidget *NewTaxList(QWidget *parent, const QString &accessibleName, Qt::Alignment amountAlignment)
{
    QTreeWidget *list = NewListView(parent, {{QStringLiteral("序号"), 45, Qt::AlignHCenter},
                                             {QStringLiteral("购车人名称"), 200, Qt::AlignLeft},
                                             {QStringLiteral("购车人纳税人识别号"), 150, Qt::AlignLeft},
                                             {QStringLiteral("车架号"), 150, Qt::AlignLeft},
                                             {QStringLiteral("征收项目名称"), 200, Qt::AlignLeft},
                                             {QStringLiteral("征收项目代码"), 150, Qt::AlignLeft},
                                             {QStringLiteral("扣款税额"), 150, amountAlignment},
                                             {QStringLiteral("缴款期限"), 150, Qt::AlignLeft}});
    list->setAccessibleName(accessibleName);
    // Focus marks the whole row, not only the first column.
    list->setAllColumnsShowFocus(true);
    return list;
}

void ShowTaxRecords(QTreeWidget *list, const QList<TWjsxx> &records, AmountShown amounts)
{
    list->clear();
    QList<QTreeWidgetItem *> items;
    // The row number shown is the index plus one, so the first record shows "1". The amount is
    // formatted or left as received, as `amounts` says.
    for (qsizetype i = 0; i < records.size(); ++i) {
        const TWjsxx &r = records[i];
        auto *item = new QTreeWidgetItem(QStringList{
            QString::number(i + 1), r.nsrmc, r.nsrsbh, r.clsbdm, r.zsxmmc, r.zsxmdm,
            amounts == AmountShown::TwoDecimals ? AmountText(r.kkse) : r.kkse, r.jkqx});
        const QColor colour = PaymentTermColour(r.jkqx);
        // Each cell takes its column's horizontal alignment plus vertical centring. Only rows with
        // term 1 or 2 get a colour; the others keep the list's default.
        for (int column = 0; column < list->columnCount(); ++column) {
            item->setTextAlignment(column, ListColumnAlignment(list, column) | Qt::AlignVCenter);
            if (colour.isValid())
                item->setForeground(column, colour);
        }
        items << item;
    }
    // Items are added in one batch after all of them are built.
    list->addTopLevelItems(items);
    // Nothing is chosen until the user chooses.
    list->clearSelection();
    list->setCurrentItem(nullptr);
}

TImageButton *NewButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new TImageButton(caption, art::ButtonTone::Primary, parent);
    button->setObjectName(name);
    // The width is the caption's pixel width plus 32, and the height is fixed at 28.
    button->setFixedSize(button->fontMetrics().horizontalAdvance(caption) + 32, 28);
    return button;
}

} // namespace vpt
