#pragma once
// The entry checks of the registration windows, in the order the windows
// run them. Each refusal names the field the focus goes back to.
#include <QDate>
#include <QString>

#include <optional>

namespace vpt {

enum class EntryField { Name, IdType, IdNumber, Nation, BirthDate, Sex, Password, ConfirmPassword, AuthCode };

struct EntryProblem {
    QString message;
    EntryField field;
};

// What the person windows hold, as codes.
struct PersonEntries {
    QString name;
    QString idTypeCode;   // empty when none is chosen
    QString idNumber;
    QString nationCode;   // empty when none is chosen
    QDate birthDate;
    QString sexCode;      // empty when neither is chosen
};

// The two document types the windows test literally.
inline constexpr char16_t kResidentIdCode[] = u"201";
inline constexpr char16_t kTaxpayerNumberCode[] = u"101";

// The birth date a resident identity number carries (characters 7 to 14);
// nothing when the number has not 18 characters or they form no date. No
// check character is computed.
std::optional<QDate> BirthDateFromResidentId(const QString &number);

// Direct registration of a natural person.
std::optional<EntryProblem> CheckPersonEntries(const PersonEntries &entries, const QDate &today);
// Registration of a buyer on someone's behalf: its own texts, and a birth
// date must lie before today.
std::optional<EntryProblem> CheckBuyerEntries(const PersonEntries &entries, const QDate &today);
// Registration by taxpayer number (the "101" type and dealers): 15 to 20
// characters and a name.
std::optional<EntryProblem> CheckTaxpayerEntries(const QString &number, const QString &name);
// A password of at least eight characters, typed twice alike.
std::optional<EntryProblem> CheckPasswords(const QString &password, const QString &confirmation);
// The dealer's authorisation code.
std::optional<EntryProblem> CheckAuthCode(const QString &code);

} // namespace vpt
