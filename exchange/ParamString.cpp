#include "exchange/ParamString.h"

#include "exchange/core/ParamString.h"

// The separators and escapes are ASCII, so working on the UTF-8 bytes gives
// the same items as working on the characters.
namespace vpt {
namespace {

std::string Bytes(const QString &text) { return text.toStdString(); }
QString Text(const std::string &bytes) { return QString::fromStdString(bytes); }

} // namespace

QString GetParam(const QString &list, const QString &name) { return Text(paramstr::Get(Bytes(list), Bytes(name))); }

QString SetParam(const QString &list, const QString &name, const QString &value)
{
    return Text(paramstr::Set(Bytes(list), Bytes(name), Bytes(value)));
}

int ParamCount(const QString &list) { return paramstr::Count(Bytes(list)); }

QString ParamNameAt(const QString &list, int i) { return Text(paramstr::NameAt(Bytes(list), i)); }

} // namespace vpt
