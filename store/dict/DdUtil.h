#pragma once
// The code dictionary: the code lists of Config/CgsMcDm.xml, loaded once.
// The windows show names and store or send codes; these lookups translate.
//
// File layout: the document element's children are the lists (the tag is the
// list name, matched exactly; the first of two equal tags counts); a list's
// children named "item" (any ASCII case) are its entries in file order, each
// with the attributes "name" and "code" (missing = empty).
#include <QList>
#include <QString>
#include <QStringList>

namespace vpt {

class TDdUtil {
public:
    struct Entry {
        QString name;
        QString code;
    };

    // Loads the file when it exists. A malformed file is logged and reported
    // in an information dialog naming the file and the parser's message; the
    // dictionary then behaves as if the file were absent.
    explicit TDdUtil(const QString &file);

    // False when the file was absent or malformed.
    bool isLoaded() const { return loaded_; }

    // Appends the name of every entry of the list in file order.
    void ListNames(const QString &list, QStringList &names) const;
    // The code of the first entry with this name (ASCII case folded); empty when none.
    QString NameToCode(const QString &list, const QString &name) const;
    // The name of the first entry with this code (ASCII case folded); empty when none.
    QString CodeToName(const QString &list, const QString &code) const;

private:
    const QList<Entry> *find(const QString &list) const;
    // The `result` field of the first entry whose `match` field equals value.
    QString lookup(const QString &list, QString Entry::*match, const QString &value,
                   QString Entry::*result) const;

    struct List {
        QString tag;
        QList<Entry> entries;
    };
    QList<List> lists_;
    bool loaded_ = false;
};

// The shared dictionary, created on first call from application directory +
// "Config/CgsMcDm.xml".
const TDdUtil &DdUtil();

// Drops the shared dictionary; the next DdUtil() loads the file again.
void ResetDdUtil();

} // namespace vpt
