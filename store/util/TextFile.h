#pragma once
// Whole-file reads and writes. Text is written as UTF-8 bytes, without a
// byte-order mark, so that Chinese text comes back unchanged.
#include <QByteArray>
#include <QString>

namespace vpt {

// The whole file as bytes; empty when it cannot be read.
QByteArray ReadFileBytes(const QString &file);
// The whole file decoded as UTF-8; empty when it cannot be read.
QString ReadFileText(const QString &file);

// Creates the file's folder, creates or replaces the file and writes the
// bytes. False when the file cannot be created or fully written.
bool WriteTextFile(const QString &file, const QByteArray &bytes);
bool WriteTextFile(const QString &file, const QString &text);

// Appends at the end of the file, creating it when missing. Other readers and
// writers are not locked out. False when the file cannot be opened or written.
bool AppendTextFile(const QString &file, const QByteArray &bytes);
bool AppendTextFile(const QString &file, const QString &text);

} // namespace vpt
