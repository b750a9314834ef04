/*
 * Implements the entry checks as plain functions. Each one runs its tests in a fixed order and
 * returns the first failure as a message plus the field to focus, or nothing when every test
 * passes. The person and buyer checks differ in their texts, in how an empty resident-ID number is
 * refused, and in whether a birth date equal to today is accepted. BirthDateFromResidentId reads
 * only the date embedded in an 18-character number.
 */
#include "refdata/registration/RegistrationRules.h"

namespace vpt {
namespace {

EntryProblem Problem(const char16_t *text, EntryField field) { return {QString::fromUtf16(text), field}; }

// True only when the chosen type code is exactly "201".
bool IsResidentId(const PersonEntries &e) { return e.idTypeCode == QStringView(kResidentIdCode); }

} // namespace

std::optional<QDate> BirthDateFromResidentId(const QString &number)
{
    if (number.size() != 18)
        return std::nullopt;
    // mid(6, 8) takes the 7th to 14th characters. Example: 18 characters with "19900215" there
    // give 1990-02-15, while "19901345" parses to an invalid date and yields nothing.
    const QDate date = QDate::fromString(number.mid(6, 8), QStringLiteral("yyyyMMdd"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<EntryProblem> CheckPersonEntries(const PersonEntries &e, const QDate &today)
{
    if (e.name.isEmpty())
        return Problem(u"纳税人姓名不能为空。", EntryField::Name);
    if (e.idTypeCode.isEmpty())
        return Problem(u"请选择证件名称。", EntryField::IdType);
    if (e.idNumber.isEmpty())
        return Problem(u"证件号码不能为空。", EntryField::IdNumber);
    // Only the resident-ID type has a length rule; any other document passes with any non-empty
    // number.
    if (IsResidentId(e) && e.idNumber.size() != 18)
        return Problem(u"居民身份证长度为18位。", EntryField::IdNumber);
    if (e.nationCode.isEmpty())
        return Problem(u"请选择国家或地区。", EntryField::Nation);
    // A birth date equal to today passes here, whereas CheckBuyerEntries refuses it.
    if (e.birthDate > today)
        return Problem(u"出生日期不能大于系统时间。", EntryField::BirthDate);
    if (e.sexCode.isEmpty())
        return Problem(u"请选择纳税人性别。", EntryField::Sex);
    return std::nullopt;
}

std::optional<EntryProblem> CheckBuyerEntries(const PersonEntries &e, const QDate &today)
{
    if (e.name.isEmpty())
        return Problem(u"纳税人名称不能为空。", EntryField::Name);
    if (e.idTypeCode.isEmpty())
        return Problem(u"请选择证件名称。", EntryField::IdType);
    // For the resident-ID type an empty number skips this test and is refused by the 18-character
    // length test below, with that message.
    if (!IsResidentId(e) && e.idNumber.isEmpty())
        return Problem(u"证件号码不能为空。", EntryField::IdNumber);
    if (IsResidentId(e) && e.idNumber.size() != 18)
        return Problem(u"居民身份证件号码长度为18位。", EntryField::IdNumber);
    if (e.nationCode.isEmpty())
        return Problem(u"请选择国家或地区。", EntryField::Nation);
    // Uses >= so today itself is refused, unlike the > in CheckPersonEntries.
    if (e.birthDate >= today)
        return Problem(u"出生日期必须小于系统时间。", EntryField::BirthDate);
    if (e.sexCode.isEmpty())
        return Problem(u"请选择性别。", EntryField::Sex);
    return std::nullopt;
}

std::optional<EntryProblem> CheckTaxpayerEntries(const QString &number, const QString &name)
{
    // Length comes first, so an empty number gets the range message. Example: 14 characters are
    // refused, 15 and 20 pass, and 21 are refused.
    if (number.size() < 15 || number.size() > 20)
        return Problem(u"纳税人识别号必须为15~20位之间。", EntryField::IdNumber);
    if (name.isEmpty())
        return Problem(u"纳税人名称不能为空。", EntryField::Name);
    return std::nullopt;
}

std::optional<EntryProblem> CheckPasswords(const QString &password, const QString &confirmation)
{
    // The size counts UTF-16 code units, so eight units are enough whatever the characters.
    if (password.size() < 8)
        return Problem(u"密码长度至少8位。", EntryField::Password);
    if (password != confirmation)
        return Problem(u"两次输入的密码不一致。", EntryField::ConfirmPassword);
    return std::nullopt;
}

std::optional<EntryProblem> CheckAuthCode(const QString &code)
{
    // Only this check trims, so a code of spaces counts as empty; callers still pass on the
    // untrimmed text.
    if (code.trimmed().isEmpty())
        return Problem(u"授权码不能为空。", EntryField::AuthCode);
    return std::nullopt;
}

} // namespace vpt
