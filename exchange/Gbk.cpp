/*
 * Converts between QString and GBK bytes with Qt's encoder and decoder. ToGbk reports whether the
 * encoder existed and no character failed.
 */
#include "exchange/Gbk.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace vpt {

QByteArray ToGbk(const QString &text, bool *complete)
{
    QStringEncoder encoder("GBK");
    QByteArray bytes = encoder.encode(text);
    if (complete)
        *complete = encoder.isValid() && !encoder.hasError();
    return bytes;
}

QString FromGbk(QByteArrayView bytes)
{
    QStringDecoder decoder("GBK");
    return decoder.decode(bytes);
}

} // namespace vpt
