#pragma once
// The task package: the XML document that hands files and parameters to the
// task component and that the component hands back.
#include <QString>
#include <QStringList>

namespace vpt {

// Empty when `files` is empty; otherwise the document, declared GBK, built
// without white space: Packages/Package with TargetName, Files and (when the
// parameter string has items) ParamList.
QString BuildPackageXml(const QStringList &files, const QString &targetName, const QString &params);

// Fills `files` with the File texts of every Package and stores each Param
// into `params` with SetParam. An empty text is an empty package (true);
// text that is not XML gives false.
bool ParsePackage(const QString &package, QStringList &files, QString &params);

} // namespace vpt
