/*
 * Converts between a file list plus a parameter string and the task package XML exchanged with the
 * task component. BuildPackageXml writes a single Package by string concatenation. ParsePackage
 * reads the text back with QDomDocument and gathers files and parameters from every Package
 * element.
 */
#include "exchange/TaskPackage.h"

#include "exchange/ParamString.h"
#include "store/util/XmlText.h"

#include <QDomDocument>

namespace vpt {

QString BuildPackageXml(const QStringList &files, const QString &targetName, const QString &params)
{
    if (files.isEmpty())
        return {};
    // Text is escaped so that a path or value holding "&" or "<" still
    // yields a document the component can read; ordinary text is unchanged.
    QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?><Packages><Package><TargetName>")
        + XmlEscape(targetName) + QStringLiteral("</TargetName><Files>");
    for (const QString &file : files)
        xml += QStringLiteral("<File>") + XmlEscape(file) + QStringLiteral("</File>");
    xml += QStringLiteral("</Files>");
    // Names come from ParamNameAt and values from GetParam by that name, so each Name element
    // carries the value GetParam finds for it.
    const int count = ParamCount(params);
    if (count > 0) {
        xml += QStringLiteral("<ParamList>");
        for (int i = 0; i < count; ++i) {
            const QString name = ParamNameAt(params, i);
            xml += QStringLiteral("<Param><Name>") + XmlEscape(name) + QStringLiteral("</Name><Value>")
                + XmlEscape(GetParam(params, name)) + QStringLiteral("</Value></Param>");
        }
        xml += QStringLiteral("</ParamList>");
    }
    xml += QStringLiteral("</Package></Packages>");
    return xml;
}

bool ParsePackage(const QString &package, QStringList &files, QString &params)
{
    // Only `files` is reset. `params` keeps what the caller passed, and each Param is set on top
    // of it with SetParam.
    files.clear();
    if (package.isEmpty())
        return true;
    QDomDocument document;
    if (!document.setContent(package))
        return false;
    const QDomElement root = document.documentElement();
    // The root element's name is not checked. A Package without Files or ParamList adds nothing to
    // that list, because firstChildElement on a null element gives a null element and the inner
    // loop does not run.
    for (QDomElement item = root.firstChildElement(QStringLiteral("Package")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("Package"))) {
        const QDomElement fileList = item.firstChildElement(QStringLiteral("Files"));
        for (QDomElement file = fileList.firstChildElement(QStringLiteral("File")); !file.isNull();
             file = file.nextSiblingElement(QStringLiteral("File")))
            files << file.text();
        const QDomElement paramList = item.firstChildElement(QStringLiteral("ParamList"));
        for (QDomElement param = paramList.firstChildElement(QStringLiteral("Param")); !param.isNull();
             param = param.nextSiblingElement(QStringLiteral("Param"))) {
            params = SetParam(params, param.firstChildElement(QStringLiteral("Name")).text().trimmed(),
                              param.firstChildElement(QStringLiteral("Value")).text().trimmed());
        }
    }
    return true;
}

} // namespace vpt
