#include "exchange/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace vpt {

QByteArray ToGbk(const QString &text)
{
    QStringEncoder encoder("GBK");
    return encoder.encode(text);
}

QString FromGbk(QByteArrayView bytes)
{
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

} // namespace vpt
