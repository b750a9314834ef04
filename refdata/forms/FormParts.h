#pragma once
// The pieces every registration and reference-data window is built from,
// so that they all read alike: a caption that labels its field (and names
// it for screen readers), edit boxes with their length and key filter,
// code-list drop-downs, picture buttons.
#include "app/kit/SkinArt.h"
#include "store/widgets/KeyFilters.h"

#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace vpt {

class TImageButton;

// The caption in `row` of the grid, beside `field`: the label is the field's
// buddy, and the caption without its colon becomes the field's accessible
// name. A hint, when given, goes to the right of the field.
QLabel *AddFormRow(QGridLayout *grid, int row, const QString &caption, QWidget *field, const QString &hint = {});

// An edit box limited to `maxLength` characters that takes what the kind
// takes; Enter runs `onEnter`, by default it moves on to the next control.
QLineEdit *NewEdit(QWidget *parent, const QString &name, int maxLength, KeyFilterKind kind = KeyFilterKind::Text,
                   std::function<void()> onEnter = {});
// A password box of that kind: shown as "*", no context menu, Enter moves on.
QLineEdit *NewPasswordEdit(QWidget *parent, const QString &name);
// A read-only box that shows a stored value.
QLineEdit *NewShowBox(QWidget *parent, const QString &name);

QComboBox *NewDropDown(QWidget *parent, const QString &name);
// "请选择" followed by every name of the code list except `except`.
void FillCodeNames(QComboBox *box, const QString &list, const QStringList &except = {});

TImageButton *NewButton(QWidget *parent, const QString &name, const QString &text,
                        art::ButtonTone tone = art::ButtonTone::Primary);

// The first entry of every drop-down: nothing chosen.
inline const QString kChooseText = QStringLiteral("请选择");

} // namespace vpt
