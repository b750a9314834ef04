#pragma once
// Text crosses the task-component boundary as GBK.
#include <QByteArray>
#include <QString>

namespace vpt {

QByteArray ToGbk(const QString &text);
QString FromGbk(QByteArrayView bytes);

} // namespace vpt
