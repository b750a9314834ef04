#pragma once
// Parameter lists of the task component: "name=value" items joined by ";",
// with "=" and ";" inside a value written as "&eq%" and "&lim%".
#include <QString>

namespace vpt {

// The value of the first item whose name equals `name` (ASCII case folded)
// and whose value is not empty, unescaped; empty when there is none.
QString ParamValue(const QString &list, const QString &name);

// "&eq%" back to "=", then "&lim%" back to ";".
QString UnescapeParam(const QString &text);

} // namespace vpt
