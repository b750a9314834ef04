// ParsePackage and the response walk. The input is read three ways: as a
// whole document in GBK (as it comes from the component) and in UTF-8, and
// as lines that become the file paths of a package built by BuildPackageXml,
// which must parse back to the same paths. The XML parser itself is not
// instrumented, so the built packages are what reach the deeper paths.
#include "exchange/Gbk.h"
#include "exchange/ServiceCall.h"
#include "exchange/TaskPackage.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Paths that an XML document can carry unchanged: no control characters
// (XML forbids most and normalises line ends) and not blank (a blank text
// node is not kept).
bool Representable(const QString &path)
{
    if (path.trimmed().isEmpty())
        return false;
    for (QChar c : path) {
        if (c.unicode() < 0x20 || c.isSurrogate() || c.unicode() >= 0xFFFE)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const QString &text : {vpt::FromGbk(bytes), QString::fromUtf8(bytes)}) {
        QStringList files;
        QString params;
        vpt::ParsePackage(text, files, params);
        int seen = 0;
        vpt::WalkResponsePackage(text, [&](const QString &) { return ++seen % 2 == 0; }, false);
    }

    QStringList paths = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    const QString params = paths.takeLast();
    QStringList kept;
    for (const QString &path : paths) {
        if (Representable(path))
            kept << path;
    }
    if (kept.isEmpty())
        return 0;
    const QString package = vpt::BuildPackageXml(kept, QStringLiteral("t.zip"), Representable(params) ? params : QString());
    QStringList files;
    QString parsedParams;
    if (!vpt::ParsePackage(package, files, parsedParams) || files != kept)
        std::abort();
    int taxMl = 0;
    vpt::WalkResponsePackage(package, [&](const QString &) { return ++taxMl > 0; }, false);
    return 0;
}
