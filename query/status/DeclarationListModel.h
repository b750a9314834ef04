#pragma once
// The rows of the declaration status query as a table model: 序号, the
// kind and status by their names, the stored texts, amounts aligned right.
// A query reads only the ids of its rows; a row's values are read with
// those of the rows around it when the view first shows it, so a dealer's
// years of declarations open as fast as a page of them.
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>

namespace vpt {

class TDdUtil;

class DeclarationListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // One column of the list as the user sees it.
    struct Column {
        const char16_t *caption;
        int width;
        Qt::Alignment alignment;
    };
    static const QList<Column> &Columns();

    explicit DeclarationListModel(QObject *parent = nullptr);

    // Lists the rows meeting `condition` (DeclarationListCondition), newest
    // entry first. The kind and status codes show by their names in lists
    // "sbfs" and "sbqk" (a code without a name as empty text). False on a
    // database failure: the list stays as it was.
    bool load(const QString &condition, const TDdUtil &dict);
    void clear();

    // What the window acts on for the row shown at `row`.
    int idAt(int row) const;
    QString kindAt(int row) const;     // SBZL
    QString statusAt(int row) const;   // SBZT
    QString vinAt(int row) const;      // FSZL_CLSBDM
    QString buyerNsrsbhAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Sorts by the column's text (amounts by their value, the kind and
    // status by their names); equal values keep the query's order. 序号
    // restores the query's order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

Q_SIGNALS:
    // Rows could not be read while being shown (once per query).
    void readFailed();

private:
    // The stored values of the row shown at `row`, read with its page.
    const QStringList &valuesAt(int row) const;
    QString value(int row, int listedColumn) const;

    QString condition_;
    QList<int> ids_;     // in the query's order
    QList<int> order_;   // shown row → index into ids_
    mutable QHash<int, QStringList> rows_;   // read so far, by id
    mutable bool failed_ = false;
    QHash<QString, QString> kindNames_;
    QHash<QString, QString> statusNames_;
};

} // namespace vpt
