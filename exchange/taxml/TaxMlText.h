#pragma once
// The two halves of every message: request text built by plain
// concatenation (every element with start and end tag, values escaped), and
// response files read by element name (a missing element reads as empty).
#include <QDomElement>
#include <QString>
#include <QStringList>

namespace vpt {

inline constexpr char16_t kXmlHeader[] = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// <name>escaped value</name>
QString Tag(const QString &name, const QString &value = {});
// The same for several names, each with the value of the same index.
QString Tags(const QStringList &names, const QStringList &values);
// The same with the names as one space-separated list ("djxh nsrsbh nsrmc").
QString TagList(const char *names, const QStringList &values);

// The start tag of a typed taxML request ("HXZGSB00083Request"): the type,
// bbh, xmlbh, xmlmc, the schema location (named after the type) and both
// namespaces. The filing puts the namespaces first and xmlbh before bbh.
enum class RootOrder { Request, Filing };
QString TaxMlRoot(const char *type, RootOrder order);

// A loaded response file.
class ResponseFile {
public:
    // Reads and parses the file, decoded as its XML declaration says.
    explicit ResponseFile(const QString &path);
    bool loaded() const { return !root_.isNull(); }
    const QDomElement &root() const { return root_; }
    // Text of the element at a "/"-separated path below the document
    // element; empty when any step is missing.
    QString text(const QString &path) const { return Text(root_, path); }
    QDomElement element(const QString &path) const { return Element(root_, path); }

    static QDomElement Element(const QDomElement &from, const QString &path);
    static QString Text(const QDomElement &from, const QString &path);
    // The element children of `parent`, in order.
    static QList<QDomElement> Children(const QDomElement &parent);

private:
    QDomDocument document_;
    QDomElement root_;
};

} // namespace vpt
