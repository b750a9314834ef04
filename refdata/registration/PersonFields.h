#pragma once
// The identity fields both person windows share: name, document type and
// number, nationality, birth date and sex. A resident identity number of
// 18 characters fills in the birth date it carries.
#include "refdata/messages/RegistrationMessages.h"
#include "refdata/registration/RegistrationRules.h"
#include "store/widgets/KeyFilters.h"

#include <QObject>
#include <QStringList>

#include <functional>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace vpt {

struct PersonCaptions {
    QString name, idType, idNumber, nation, birthDate, sex;
};

class PersonFields : public QObject {
    Q_OBJECT
public:
    // Adds the rows to `grid` from `firstRow` on. `typesLeftOut` are the
    // document type names the window does not offer.
    PersonFields(QWidget *form, QGridLayout *grid, int firstRow, const PersonCaptions &captions,
                 KeyFilterKind numberKind, const QStringList &typesLeftOut);

    // The state of a window that opens: lists filled, "居民身份证" and
    // "中华人民共和国" chosen, everything else empty.
    void Reset();
    QString TypeCode() const;
    PersonEntries Entries() const;
    // The request values: codes, the birth date as "YYYY-MM-DD".
    PersonRegistration Registration() const;
    QWidget *Field(EntryField field) const;
    int NextRow() const { return nextRow_; }
    QWidget *First() const;
    QWidget *Last() const;

    // The longest number the document type takes.
    std::function<int(const QString &typeCode)> numberLimit;
    // Whether nationality, birth date and sex apply to the document type.
    std::function<bool(const QString &typeCode)> personalDetails;

    void edt_IDNumChange();
    void cbb_IDTypeChange();

    QLineEdit *edt_Name = nullptr;
    QComboBox *cbb_IDType = nullptr;
    QLineEdit *edt_IDNum = nullptr;
    QComboBox *cbb_Nation = nullptr;
    QDateEdit *dtpckr__csrq = nullptr;
    QRadioButton *rb_Male = nullptr;
    QRadioButton *rb_Female = nullptr;

private:
    QStringList typesLeftOut_;
    int nextRow_ = 0;
};

} // namespace vpt
