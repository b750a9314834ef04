/*
 * Reads the code lists of one XML file into memory and answers name and code lookups over them.
 * The shared instance is built on first use by DdUtil() and dropped by ResetDdUtil(). The
 * constructor collects the lists locally and publishes them only after the whole document parsed.
 * find picks a list by exact tag, and lookup returns a field of the first entry that matches.
 */
#include "store/dict/DdUtil.h"

#include "store/AppDirectory.h"
#include "store/services/DialogService.h"
#include "store/util/AsciiCase.h"
#include "store/util/Log.h"

#include <QFile>
#include <QXmlStreamReader>

#include <memory>

namespace vpt {
namespace {

std::unique_ptr<TDdUtil> &shared()
{
    // A function-local static, so that the first DdUtil() creates the instance and ResetDdUtil()
    // can drop it.
    static std::unique_ptr<TDdUtil> instance;
    return instance;
}

} // namespace

TDdUtil::TDdUtil(const QString &file)
{
    QFile in(file);
    if (!in.exists() || !in.open(QIODevice::ReadOnly))
        return;

    QList<List> lists;
    QXmlStreamReader xml(&in);
    bool inDocument = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        // The first start element is the document element. Every later start element seen at this
        // level opens a list.
        if (!inDocument) {
            inDocument = true;  // the document element
            continue;
        }
        // A list: its direct "item" children are the entries.
        List list{xml.name().toString(), {}};
        // readNextStartElement visits only the list's direct children and returns false at its end
        // tag. skipCurrentElement consumes each child's subtree, including children that are not
        // "item", so nested elements are never taken for lists.
        while (xml.readNextStartElement()) {
            if (AsciiEqualsIgnoreCase(xml.name(), u"item")) {
                const QXmlStreamAttributes attributes = xml.attributes();
                list.entries.append({attributes.value(QLatin1String("name")).toString(),
                                     attributes.value(QLatin1String("code")).toString()});
            }
            xml.skipCurrentElement();
        }
        lists.append(std::move(list));
    }
    // Any parse error discards every list read so far, so lists_ stays empty and loaded_ stays
    // false.
    if (xml.hasError()) {
        const QString message = QStringLiteral("代码表文件%1格式错误（第%2行第%3列）：%4")
                                    .arg(file)
                                    .arg(xml.lineNumber())
                                    .arg(xml.columnNumber())
                                    .arg(xml.errorString());
        WriteLog(message);
        ShowInfo(message);
        return;
    }
    lists_ = std::move(lists);
    loaded_ = true;
}

const QList<TDdUtil::Entry> *TDdUtil::find(const QString &list) const
{
    // A linear scan, so when two lists share a tag the first one in the file wins.
    for (const List &l : lists_)
        if (l.tag == list)
            return &l.entries;
    return nullptr;
}

void TDdUtil::ListNames(const QString &list, QStringList &names) const
{
    if (const QList<Entry> *entries = find(list))
        for (const Entry &e : *entries)
            names << e.name;
}

QString TDdUtil::lookup(const QString &list, QString Entry::*match, const QString &value,
                        QString Entry::*result) const
{
    if (const QList<Entry> *entries = find(list))
        for (const Entry &e : *entries)
            if (AsciiEqualsIgnoreCase(e.*match, value))
                return e.*result;
    return {};
}

QString TDdUtil::NameToCode(const QString &list, const QString &name) const
{
    return lookup(list, &Entry::name, name, &Entry::code);
}

QString TDdUtil::CodeToName(const QString &list, const QString &code) const
{
    return lookup(list, &Entry::code, code, &Entry::name);
}

const TDdUtil &DdUtil()
{
    auto &instance = shared();
    // The path is read from appDirectory() only here, so a later directory change takes effect
    // only after ResetDdUtil().
    if (!instance)
        instance = std::make_unique<TDdUtil>(appDirectory() + QStringLiteral("Config/CgsMcDm.xml"));
    return *instance;
}

void ResetDdUtil()
{
    shared().reset();
}

} // namespace vpt
