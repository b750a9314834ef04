#pragma once
// The window's values turned into what leaves the window: the stored row,
// the print record and the body of the calculation and filing requests, and
// a stored row turned back into the window's values. Combo boxes show names;
// everything stored or sent carries the code of the name in its list.
#include "declare/messages/DeclarationMessages.h"
#include "declare/record/DeclarationFields.h"
#include "store/records/Wssbxx.h"

namespace vpt {

class TDdUtil;

// The code list of the identity document boxes: the 2D-code declaration has
// its own.
QString IdTypeList(DeclarationWindow window);

// The record the save and the filing store. `hallCode` is the current hall's
// tax office code (SLSWJGDM).
TWssbxx StoredRecord(const DeclarationFields &fields, const TDdUtil &dict, DeclarationWindow window,
                     const QString &hallCode);

// A stored row as the window shows it.
DeclarationFields FieldsFromRecord(const TWssbxx &record, const TDdUtil &dict, DeclarationWindow window);

// The record handed to the print window: the fields the form prints for
// this kind of window, "填表日期：" with `today`.
TWssbxx PrintRecord(const DeclarationFields &fields, const TDdUtil &dict, DeclarationWindow window, const QDate &today);

// The calculation and filing body. `djxh` is the buyer this window verified,
// `clxlh` the vehicle it fetched.
DeclarationForm RequestForm(const DeclarationFields &fields, const TDdUtil &dict, DeclarationWindow window,
                            const QString &djxh, const QString &clxlh);

FilingAgent AgentOf(const DeclarationFields &fields);

// "1" 境内, "2" 境外, "" neither.
QString PlaceCode(PurchasePlace place);

} // namespace vpt
