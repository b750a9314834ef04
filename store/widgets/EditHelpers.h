#pragma once
// Key filters and length guards of the amount and code boxes.
#include <QChar>

class QLineEdit;

namespace vpt {

inline constexpr QChar kBackspace = QChar(0x08);

// Whether a typed character is accepted into an amount box: digits, one "."
// (only when decimals ≥ 1) and backspace; nothing but backspace once the
// text is already longer than `limit` characters.
bool DecimalKeyFilter(const QLineEdit *box, int decimals, int limit, QChar key);

// Keys that move the focus, confirm, cancel or delete: they pass every key
// filter of an edit box, whatever text the platform gives them.
bool MovesOrEditsWithoutTyping(int key);

// Applies DecimalKeyFilter to every character typed into the box. Keys that
// type nothing (arrows, Home) and the keys above pass. The filter belongs to
// the box.
void InstallDecimalKeyFilter(QLineEdit *box, int decimals, int limit);

// When the box's text is longer than its maximum length, cuts it to that
// length and puts the caret at the end.
void ClipToMaxLength(QLineEdit *box);

} // namespace vpt
