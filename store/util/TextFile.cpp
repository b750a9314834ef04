/*
 * Whole-file read, write and append helpers over QFile; every QString overload encodes to UTF-8
 * and passes the bytes to its QByteArray counterpart.
 */
#include "store/util/TextFile.h"

#include "store/util/Folders.h"

#include <QFile>
#include <QFileInfo>

namespace vpt {
namespace {

bool writeAll(const QString &file, QIODevice::OpenMode mode, const QByteArray &bytes)
{
    QFile out(file);
    if (!out.open(mode))
        return false;
    // A short write counts as a failure, even though some bytes may already be on disk.
    return out.write(bytes) == bytes.size();
}

} // namespace

QByteArray ReadFileBytes(const QString &file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    return in.readAll();
}

QString ReadFileText(const QString &file)
{
    return QString::fromUtf8(ReadFileBytes(file));
}

bool WriteTextFile(const QString &file, const QByteArray &bytes)
{
    // The folder-creation result is ignored; if the folder is still missing, opening the file
    // fails and false is returned.
    ForceFolders(QFileInfo(file).absolutePath());
    return writeAll(file, QIODevice::WriteOnly | QIODevice::Truncate, bytes);
}

bool WriteTextFile(const QString &file, const QString &text)
{
    return WriteTextFile(file, text.toUtf8());
}

bool AppendTextFile(const QString &file, const QByteArray &bytes)
{
    // Opening for append creates a missing file; unlike WriteTextFile, this does not create
    // missing folders.
    return writeAll(file, QIODevice::ReadWrite | QIODevice::Append, bytes);
}

bool AppendTextFile(const QString &file, const QString &text)
{
    return AppendTextFile(file, text.toUtf8());
}

} // namespace vpt
