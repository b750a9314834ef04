/*
 * Builds the widgets the registration and reference-data forms are made of: captioned grid rows,
 * edit, password and read-only boxes, code-list drop-downs and picture buttons. Each factory gives
 * its widget the parent and object name it is passed, so the parent owns it through Qt's object
 * tree. Captions and hints take their object names from the field's, so the field must be named
 * before AddFormRow is called.
 */
#include "refdata/forms/FormParts.h"

#include "app/kit/TImageButton.h"
#include "store/dict/DdUtil.h"
#include "store/widgets/DropDown.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>

namespace vpt {

QLabel *AddFormRow(QGridLayout *grid, int row, const QString &caption, QWidget *field, const QString &hint)
{
    auto *label = new QLabel(caption, grid->parentWidget());
    // The label's name comes from the field's, so the field must already carry its object name: a
    // field named "txt_Xm" gives "lbl_txt_Xm".
    label->setObjectName(QStringLiteral("lbl_") + field->objectName());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBuddy(field);
    QString name = caption;
    // Only a trailing colon, full-width or ASCII, and the spaces after it are cut: "姓名：" becomes
    // the accessible name "姓名", while a colon inside the caption stays.
    name.remove(QRegularExpression(QStringLiteral("[：:]\\s*$")));
    field->setAccessibleName(name);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    if (!hint.isEmpty()) {
        auto *note = new QLabel(hint, grid->parentWidget());
        note->setObjectName(QStringLiteral("lblHint_") + field->objectName());
        note->setStyleSheet(QStringLiteral("color: #7a8ba0;"));
        grid->addWidget(note, row, 2);
    }
    return label;
}

QLineEdit *NewEdit(QWidget *parent, const QString &name, int maxLength, KeyFilterKind kind,
                   std::function<void()> onEnter)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    box->setMinimumWidth(220);
    // An empty onEnter falls back to FocusNextOnEnter for this box, so Enter has an action either
    // way.
    InstallKeyFilter(box, kind, onEnter ? std::move(onEnter) : FocusNextOnEnter(box));
    return box;
}

QLineEdit *NewPasswordEdit(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    box->setContextMenuPolicy(Qt::NoContextMenu);
    box->setMinimumWidth(220);
    InstallKeyFilter(box, KeyFilterKind::Password, FocusNextOnEnter(box));
    return box;
}

QLineEdit *NewShowBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setMinimumWidth(260);
    box->setStyleSheet(QStringLiteral("QLineEdit { background: #f2f5f9; color: #33475f; }"));
    return box;
}

QComboBox *NewDropDown(QWidget *parent, const QString &name)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    box->setMinimumWidth(220);
    return box;
}

void FillCodeNames(QComboBox *box, const QString &list, const QStringList &except)
{
    // Blocks the box's signals until the function returns, so clearing and refilling does not
    // reach index-change handlers with the items in between.
    QSignalBlocker quiet(box);
    box->clear();
    QStringList names;
    DdUtil().ListNames(list, names);
    // The choose entry is index 0; names are compared whole against except, so only exact matches
    // are dropped.
    box->addItem(kChooseText);
    for (const QString &name : names)
        if (!except.contains(name))
            box->addItem(name);
    box->setCurrentIndex(0);
    FitDropDownWidth(box);
}

TImageButton *NewButton(QWidget *parent, const QString &name, const QString &text, art::ButtonTone tone)
{
    auto *button = new TImageButton(text, tone, parent);
    button->setObjectName(name);
    // Spaces are dropped for the accessible name only: text "保 存" is shown as written and
    // announced as "保存".
    button->setAccessibleName(QString(text).remove(QLatin1Char(' ')));
    button->setFixedSize(96, 30);
    return button;
}

} // namespace vpt
