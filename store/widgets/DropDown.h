#pragma once
class QComboBox;

namespace vpt {

// Widens the box's open list to its widest entry plus twice the width of
// "我" in the box's font. Does nothing for an empty box.
void FitDropDownWidth(QComboBox *box);

} // namespace vpt
