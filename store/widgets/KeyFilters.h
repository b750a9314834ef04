#pragma once
// What may be typed into the identifier, number, phone, name and password
// boxes of the declaration, registration and reference-data windows. One
// rule per kind of box; the amount boxes keep DecimalKeyFilter.
//
// A filter works at two levels. Typed keys that the kind refuses are
// discarded, as the user expects from a field that "only takes digits". And
// whatever reaches the box by other ways (paste, drag and drop, an input
// method) is cleaned of the characters the kind refuses right after the
// edit, so a pasted "<" can no more enter a name than a typed one.
#include <QChar>
#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

namespace vpt {

enum class KeyFilterKind {
    TaxpayerNumber,  // ASCII letters, digits, "-"; copy and paste (纳税人识别号, 车辆识别代码)
    IdNumber,        // ASCII letters and digits, nothing above 127; copy and paste (证件号码)
    DocumentNumber,  // ASCII letters, digits, "-" and "@"; copy and paste (a buyer's 身份证件号码
                     // as the declaration windows hand it over: passports and permits carry them)
    Phone,           // digits and "-"; copy and paste (联系电话)
    Postcode,        // digits; copy and paste (邮政编码)
    Digits,          // digits; copy and paste (invoice code and number)
    DigitsTypedOnly, // digits; paste refused (customs payment book numbers)
    LettersDigits,   // ASCII letters and digits; copy and paste (授权码)
    Password,        // the printable ASCII characters "!" to "~"; paste refused
    Name,            // everything but the five characters " & ' < >
    Text,            // any text without control characters (addresses, search boxes)
};

// Whether the kind accepts `c` as text in the box.
bool KeyFilterAccepts(KeyFilterKind kind, QChar c);

// Whether the kind lets text be pasted (it is still cleaned afterwards).
bool KeyFilterTakesPaste(KeyFilterKind kind);

// `text` without the characters the kind refuses.
QString FilteredText(KeyFilterKind kind, const QString &text);

// Installs the filter on the box (the filter belongs to the box). Enter and
// Return run `onEnter` and are then discarded when it is given (identity
// verification, the vehicle lookup, moving on); otherwise they pass to the
// window as usual. Tab, Escape, Backspace, Delete, the arrows and the copy,
// cut, undo and select-all shortcuts always work.
void InstallKeyFilter(QLineEdit *box, KeyFilterKind kind, std::function<void()> onEnter = {});

// An Enter action that moves the focus on, as Tab would.
std::function<void()> FocusNextOnEnter(QWidget *box);

} // namespace vpt
