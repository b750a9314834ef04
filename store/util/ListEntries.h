#pragma once
// The list windows keep heap records parallel to their list rows.
#include <QList>

namespace vpt {

// Releases every record from the last to the first, then empties the list.
template <typename T>
void FreeListEntries(QList<T *> &entries)
{
    for (qsizetype i = entries.size() - 1; i >= 0; --i)
        delete entries[i];
    entries.clear();
}

} // namespace vpt
