/*
 * Reads and edits INI files line by line, on top of the whole-file helpers. Both functions decode
 * the file as UTF-8, trim each line and track which section the current line belongs to. The
 * writer rewrites the entire file after changing or adding a single line.
 */
#include "store/util/Ini.h"

#include "store/AppDirectory.h"
#include "store/util/TextFile.h"

#include <QStringList>

namespace vpt {
namespace {

QString sectionOf(const QString &trimmedLine)
{
    if (trimmedLine.startsWith(QLatin1Char('[')) && trimmedLine.endsWith(QLatin1Char(']')))
        return trimmedLine.mid(1, trimmedLine.size() - 2).trimmed();
    return {};
}

bool isSectionLine(const QString &trimmedLine)
{
    return trimmedLine.startsWith(QLatin1Char('[')) && trimmedLine.endsWith(QLatin1Char(']'));
}

bool isComment(const QString &trimmedLine)
{
    return trimmedLine.startsWith(QLatin1Char(';')) || trimmedLine.startsWith(QLatin1Char('#'));
}

// Splits "key = value"; false for lines without '='.
bool keyValue(const QString &trimmedLine, QString &key, QString &value)
{
    const qsizetype eq = trimmedLine.indexOf(QLatin1Char('='));
    if (eq < 0 || isComment(trimmedLine))
        return false;
    key = trimmedLine.left(eq).trimmed();
    value = trimmedLine.mid(eq + 1).trimmed();
    return true;
}

} // namespace

QString ReadIniString(const QString &file, const QString &section, const QString &key,
                      const QString &defaultValue)
{
    const QByteArray bytes = ReadFileBytes(file);
    if (bytes.isEmpty())
        return defaultValue;
    bool inSection = false;
    // Splitting on '\n' and trimming each line strips any '\r', so CR LF and LF files read the
    // same.
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (isSectionLine(line)) {
            // Every header resets the flag, so a section that appears twice is searched in both
            // places, and the first matching key wins.
            inSection = sectionOf(line).compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        QString k, v;
        if (inSection && keyValue(line, k, v) && k.compare(key, Qt::CaseInsensitive) == 0)
            return v;
    }
    return defaultValue;
}

bool WriteIniString(const QString &file, const QString &section, const QString &key,
                    const QString &value)
{
    QString text = QString::fromUtf8(ReadFileBytes(file));
    // A new or empty file gets CR LF; otherwise the line ending already in use is kept.
    const QString eol = text.contains(QLatin1String("\r\n")) || text.isEmpty()
        ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QStringList lines = text.isEmpty() ? QStringList() : text.split(eol);
    // Trailing blank lines are dropped so that an appended section follows the last content line,
    // and the file ends with exactly one line break.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    const QString entry = key + QLatin1Char('=') + value;

    qsizetype sectionStart = -1;   // line after the header
    qsizetype lastKeyLine = -1;    // last non-blank line of the section
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (isSectionLine(line)) {
            // Only the first matching section is searched; the next header ends it, even if the
            // same section appears again later.
            if (sectionStart >= 0)
                break;
            if (sectionOf(line).compare(section, Qt::CaseInsensitive) == 0) {
                sectionStart = i + 1;
                // Starting at the header line means an empty section gets its new key directly
                // below the header.
                lastKeyLine = i;
            }
            continue;
        }
        if (sectionStart < 0)
            continue;
        QString k, v;
        if (keyValue(line, k, v) && k.compare(key, Qt::CaseInsensitive) == 0) {
            // The whole line is replaced, so the old spacing and the old spelling of the key give
            // way to the caller's key.
            lines[i] = entry;
            return WriteTextFile(file, lines.join(eol) + eol);
        }
        // Comment lines count as content, so a new key goes after the last non-blank line of any
        // kind, and blank lines before the next header stay below it.
        if (!line.isEmpty())
            lastKeyLine = i;
    }
    if (sectionStart >= 0) {
        lines.insert(lastKeyLine + 1, entry);
    } else {
        lines << QLatin1Char('[') + section + QLatin1Char(']') << entry;
    }
    return WriteTextFile(file, lines.join(eol) + eol);
}

QString ReadClientVersion()
{
    return ReadIniString(appDirectory() + QStringLiteral("Duvorurededavaz.ini"),
                         QStringLiteral("info"), QStringLiteral("version"));
}

} // namespace vpt
