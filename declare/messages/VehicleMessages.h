#pragma once
// Identity verification (CG28) and vehicle lookup (CG14) as the declaration
// windows run them.
#include "app/session/SessionContext.h"
#include "declare/messages/DeclarationWindow.h"
#include "refdata/messages/RegistrationMessages.h"

#include <QString>

namespace vpt {

struct IdentityResult {
    enum class Outcome { Verified, Refused, OfferRegistration };
    Outcome outcome = Outcome::Refused;
    QString message;           // fkms for a refusal or the registration offer
    TVerifiedBuyer buyer;      // filled when verified
};
// The 2D-code window never offers a registration: an unknown or unregistered
// buyer is typed in by hand.
IdentityResult ReadIdentityVerification(const QString &file, DeclarationWindow window);

// CG14 request from the verified buyer; `djxh` of a buyer without one is
// twenty "9" characters.
QString BuildCg14Request(const TVerifiedBuyer &buyer, const QString &clsbh, DeclarationWindow window);

struct VehicleResult {
    bool ok = false;
    QString message;            // the refusal; empty on success
    bool vehicleCopied = false; // the vehicle fields were read (also on some refusals)
    bool showExemptionButton = false;
    TFetchedVehicle vehicle;
    QString xjrq;               // payment deadline, when given
    QString xnyqclxdm;          // new-energy type code, when given
};
VehicleResult ReadVehicleLookup(const QString &file, DeclarationWindow window);

inline constexpr char16_t kAlreadyDeclaredText[] = u"该车已经申报，无需重复申报。";
inline constexpr char16_t kExemptionHintText[] = u"该车具备减免资格，请到【车辆购置税免税申报】功能模块进行申报。";
inline constexpr char16_t kNoExemptionRecordText[] = u"该车尚未减免备案，请先做减免备案操作。";
inline constexpr char16_t kNotPaidForRefundText[] = u"该车尚未完税，无需进行退税申报。";
inline constexpr char16_t kNotDeclaredForRefundText[] = u"该车尚未申报缴纳车辆购置税，无需进行退税申报。";

} // namespace vpt
