#pragma once
// Text crosses the task-component boundary as GBK.
#include <QByteArray>
#include <QString>

namespace vpt {

// `complete`, when given, tells whether every character had a GBK code;
// without it, characters that have none come out as a substitute.
QByteArray ToGbk(const QString &text, bool *complete = nullptr);
QString FromGbk(QByteArrayView bytes);

} // namespace vpt
