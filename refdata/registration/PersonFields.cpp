/*
 * Builds the shared identity rows into a caller's grid and keeps them consistent. The chosen
 * document type decides, through the replaceable numberLimit and personalDetails functions, the
 * number's maximum length and whether nationality, birth date and sex are enabled. A resident-type
 * number of exactly 18 characters sets the birth date. Reset refills the sfzjlx and gjhdq lists
 * and selects their defaults. Entries and Registration read the widgets back as codes, and callers
 * place further rows from NextRow and chain tab order through First and Last.
 */
#include "refdata/registration/PersonFields.h"

#include "refdata/forms/FormParts.h"
#include "store/dict/DdUtil.h"
#include "store/services/Clock.h"
#include "store/services/DialogService.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace vpt {
namespace {

const QString kResidentIdName = QStringLiteral("居民身份证");
const QString kHomeCountryName = QStringLiteral("中华人民共和国");

// Index 0 and no selection (-1) both give an empty code; otherwise the shown name is translated
// through the named code list.
QString CodeOf(const QString &list, const QComboBox *box)
{
    return box->currentIndex() <= 0 ? QString() : DdUtil().NameToCode(list, box->currentText());
}

} // namespace

PersonFields::PersonFields(QWidget *form, QGridLayout *grid, int firstRow, const PersonCaptions &captions,
                           KeyFilterKind numberKind, const QStringList &typesLeftOut)
    : QObject(form), typesLeftOut_(typesLeftOut)
{
    // Defaults allow 18 characters and enable every detail for each type; a window's replacements
    // apply at the next type change or Reset.
    numberLimit = [](const QString &) { return 18; };
    personalDetails = [](const QString &) { return true; };

    edt_Name = NewEdit(form, QStringLiteral("edt_Name"), 80, KeyFilterKind::Name);
    cbb_IDType = NewDropDown(form, QStringLiteral("cbb_IDType"));
    edt_IDNum = NewEdit(form, QStringLiteral("edt_IDNum"), 18, numberKind);
    cbb_Nation = NewDropDown(form, QStringLiteral("cbb_Nation"));
    dtpckr__csrq = new QDateEdit(form);
    dtpckr__csrq->setObjectName(QStringLiteral("dtpckr__csrq"));
    dtpckr__csrq->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpckr__csrq->setCalendarPopup(true);
    // Birth dates before 1900-01-01 cannot be entered.
    dtpckr__csrq->setMinimumDate(QDate(1900, 1, 1));
    rb_Male = new QRadioButton(QStringLiteral("男"), form);
    rb_Male->setObjectName(QStringLiteral("rb_Male"));
    rb_Female = new QRadioButton(QStringLiteral("女"), form);
    rb_Female->setObjectName(QStringLiteral("rb_Female"));
    // The group makes the two buttons exclusive, but neither is checked until the user picks one.
    auto *sexes = new QButtonGroup(this);
    sexes->addButton(rb_Male);
    sexes->addButton(rb_Female);
    auto *sexRow = new QWidget(form);
    sexRow->setObjectName(QStringLiteral("pnl_Sex"));
    auto *sexLayout = new QHBoxLayout(sexRow);
    sexLayout->setContentsMargins(0, 0, 0, 0);
    sexLayout->addWidget(rb_Male);
    sexLayout->addWidget(rb_Female);
    sexLayout->addStretch();

    int row = firstRow;
    AddFormRow(grid, row++, captions.name, edt_Name);
    AddFormRow(grid, row++, captions.idType, cbb_IDType);
    AddFormRow(grid, row++, captions.idNumber, edt_IDNum);
    AddFormRow(grid, row++, captions.nation, cbb_Nation);
    AddFormRow(grid, row++, captions.birthDate, dtpckr__csrq);
    AddFormRow(grid, row++, captions.sex, sexRow);
    sexRow->setAccessibleName(QString());
    // chopped(1) drops the caption's last character, so a caption "性别：" names the buttons "性别：男"
    // and "性别：女".
    rb_Male->setAccessibleName(captions.sex.chopped(1) + QStringLiteral("：男"));
    rb_Female->setAccessibleName(captions.sex.chopped(1) + QStringLiteral("：女"));
    // Callers continue their own rows from here, one past the sex row.
    nextRow_ = row;

    connect(edt_IDNum, &QLineEdit::textChanged, this, &PersonFields::edt_IDNumChange);
    // Both handlers are wired after the rows are built, so filling the lists in Reset can already
    // trigger them.
    connect(cbb_IDType, &QComboBox::currentIndexChanged, this, &PersonFields::cbb_IDTypeChange);
}

QWidget *PersonFields::First() const { return edt_Name; }
QWidget *PersonFields::Last() const { return rb_Female; }

void PersonFields::Reset()
{
    FillCodeNames(cbb_IDType, QStringLiteral("sfzjlx"), typesLeftOut_);
    FillCodeNames(cbb_Nation, QStringLiteral("gjhdq"));
    edt_Name->clear();
    edt_IDNum->clear();
    // The birth date resets to the clock service's today.
    dtpckr__csrq->setDate(clock().today());
    for (QRadioButton *sex : {rb_Male, rb_Female}) {
        // A checked button of an exclusive group can only be cleared with
        // the group's exclusiveness lifted for a moment.
        auto *group = sex->group();
        // Unchecking one button of an exclusive group would otherwise be refused, because a
        // checked exclusive button stays checked.
        group->setExclusive(false);
        sex->setChecked(false);
        group->setExclusive(true);
    }
    // findText gives -1 when the name is missing; qMax falls back to the first entry.
    cbb_Nation->setCurrentIndex(qMax(0, cbb_Nation->findText(kHomeCountryName)));
    cbb_IDType->setCurrentIndex(qMax(0, cbb_IDType->findText(kResidentIdName)));
    // Called explicitly because setCurrentIndex emits nothing when the index does not change, and
    // the limit and enabled state must still be applied.
    cbb_IDTypeChange();
}

QString PersonFields::TypeCode() const { return CodeOf(QStringLiteral("sfzjlx"), cbb_IDType).trimmed(); }

void PersonFields::cbb_IDTypeChange()
{
    const QString code = TypeCode();
    // The limit function receives the trimmed type code; an empty code, when nothing is chosen,
    // also reaches it.
    edt_IDNum->setMaxLength(numberLimit(code));
    const bool details = personalDetails(code);
    for (QWidget *w : {static_cast<QWidget *>(cbb_Nation), static_cast<QWidget *>(dtpckr__csrq),
                       static_cast<QWidget *>(rb_Male), static_cast<QWidget *>(rb_Female)})
        w->setEnabled(details);
    // Rechecks the number, so switching to the resident type with 18 characters already typed
    // fills the birth date at once.
    edt_IDNumChange();
}

void PersonFields::edt_IDNumChange()
{
    // Silent while the number is shorter or longer than 18 characters or the type is not the
    // resident one.
    if (TypeCode() != QStringView(kResidentIdCode) || edt_IDNum->text().size() != 18)
        return;
    // BirthDateFromResidentId gives no date for an invalid number, which triggers the warning on
    // the number box.
    if (const std::optional<QDate> born = BirthDateFromResidentId(edt_IDNum->text()))
        dtpckr__csrq->setDate(*born);
    else
        ShowInfo(QStringLiteral("请填写合法的身份证号码！"), edt_IDNum);
}

PersonEntries PersonFields::Entries() const
{
    PersonEntries e;
    e.name = edt_Name->text();
    e.idTypeCode = TypeCode();
    e.idNumber = edt_IDNum->text();
    e.nationCode = CodeOf(QStringLiteral("gjhdq"), cbb_Nation);
    e.birthDate = dtpckr__csrq->date();
    // With neither button checked, sexCode stays an empty string.
    if (rb_Male->isChecked())
        e.sexCode = DdUtil().NameToCode(QStringLiteral("nsrxb"), rb_Male->text());
    else if (rb_Female->isChecked())
        e.sexCode = DdUtil().NameToCode(QStringLiteral("nsrxb"), rb_Female->text());
    return e;
}

PersonRegistration PersonFields::Registration() const
{
    const PersonEntries e = Entries();
    // Brace order follows PersonRegistration's members: type code, number, name, nation code, date
    // text, sex code.
    return {e.idTypeCode, e.idNumber, e.name, e.nationCode, e.birthDate.toString(QStringLiteral("yyyy-MM-dd")), e.sexCode};
}

QWidget *PersonFields::Field(EntryField field) const
{
    switch (field) {
    case EntryField::Name: return edt_Name;
    case EntryField::IdType: return cbb_IDType;
    case EntryField::IdNumber: return edt_IDNum;
    case EntryField::Nation: return cbb_Nation;
    case EntryField::BirthDate: return dtpckr__csrq;
    // Sex is represented by the male button; any field not listed gives null.
    case EntryField::Sex: return rb_Male;
    default: return nullptr;
    }
}

} // namespace vpt
