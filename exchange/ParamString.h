#pragma once
// The parameter string of the task component (see core/ParamString.h for the
// rules). These are the client's spellings of the same operations.
#include <QString>

namespace vpt {

QString GetParam(const QString &list, const QString &name);
QString SetParam(const QString &list, const QString &name, const QString &value);
int ParamCount(const QString &list);
QString ParamNameAt(const QString &list, int i);

} // namespace vpt
