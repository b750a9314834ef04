/*
 * Builds request text by concatenating strings and reads answer files through the Qt DOM. Tag is
 * the unit that Tags and TagList repeat, and TaxMlRoot derives the schema location from the type
 * name. ResponseFile holds the parsed document, and its instance accessors hand root_ to the
 * static path walkers, which accept any starting element.
 */
#include "exchange/taxml/TaxMlText.h"

#include "exchange/core/TaxMlNamespace.h"
#include "store/util/TextFile.h"
#include "store/util/XmlText.h"

namespace vpt {

QString Tag(const QString &name, const QString &value)
{
    // Only the value is escaped, and the name is inserted as given.
    return u'<' + name + u'>' + XmlEscape(value) + u"</" + name + u'>';
}

QString Tags(const QStringList &names, const QStringList &values)
{
    QString out;
    for (qsizetype i = 0; i < names.size(); ++i)
        out += Tag(names[i], values.value(i));
    return out;
}

QString TagList(const char *names, const QStringList &values)
{
    return Tags(QString::fromLatin1(names).split(u' ', Qt::SkipEmptyParts), values);
}

QString TaxMlRoot(const char *type, RootOrder order)
{
    const QString ns = QString::fromLatin1(kTaxMlNamespace);
    const QString xsi = QString::fromLatin1(kXmlSchemaInstanceNamespace);
    // Takes five characters from index 6. For "HXZGSB00083Request" that is "00083", so the
    // location ends in "TaxMLBw_HXZG_SB_00083_Request_V1.0.xsd".
    const QString number = QString::fromLatin1(type).mid(6, 5);
    const QString location = ns + u' ' + QStringLiteral("TaxMLBw_HXZG_SB_") + number + QStringLiteral("_Request_V1.0.xsd");
    if (order == RootOrder::Filing)
        return QStringLiteral("<taxML xmlns=\"%1\" xmlns:xsi=\"%2\" xsi:type=\"%3\" xmlbh=\"String\" bbh=\"String\" xmlmc=\"String\" "
                              "xsi:schemaLocation=\"%4\">")
            .arg(ns, xsi, QString::fromLatin1(type), location);
    return QStringLiteral("<taxML xsi:type=\"%1\" bbh=\"String\" xmlbh=\"String\" xmlmc=\"String\" xsi:schemaLocation=\"%2\" "
                          "xmlns=\"%3\" xmlns:xsi=\"%4\">")
        .arg(QString::fromLatin1(type), location, ns, xsi);
}

ResponseFile::ResponseFile(const QString &path)
{
    // When parsing fails, root_ stays null. Then loaded() is false and every path lookup reads
    // empty.
    if (document_.setContent(ReadFileBytes(path)))
        root_ = document_.documentElement();
}

QDomElement ResponseFile::Element(const QDomElement &from, const QString &path)
{
    QDomElement at = from;
    for (const QString &step : path.split(u'/', Qt::SkipEmptyParts)) {
        // After a missed step the element stays null and later steps are not tried. A null
        // element's text() is empty, which is how Text reads a missing path as "".
        if (at.isNull())
            break;
        at = at.firstChildElement(step);
    }
    return at;
}

QString ResponseFile::Text(const QDomElement &from, const QString &path)
{
    return Element(from, path).text();
}

QList<QDomElement> ResponseFile::Children(const QDomElement &parent)
{
    QList<QDomElement> children;
    for (QDomElement child = parent.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
        children << child;
    return children;
}

} // namespace vpt
