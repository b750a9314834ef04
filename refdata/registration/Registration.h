#pragma once
// Registration through the tax server: what the registration windows send
// and how each answer becomes an account row. The windows check the typed
// entries and show the outcome's message; nothing here knows a widget.
#include "refdata/messages/RegistrationMessages.h"

#include <QString>

namespace vpt {

struct RegistrationOutcome {
    enum class Kind {
        Registered,         // the account row is written
        AlreadyRegistered,  // refused before anything was sent
        Refused,            // the answer, or storing it, did not register anyone
        CallFailed,         // the service call failed; its text was shown already
    };
    Kind kind = Kind::Refused;
    QString message;        // what the window shows (empty for CallFailed)

    bool registered() const { return kind == Kind::Registered; }
};

// Texts the registration windows show.
inline constexpr char16_t kRegisteredText[] = u"注册成功。";
inline constexpr char16_t kRecordedText[] = u"登记成功。";
inline constexpr char16_t kAlreadyRegisteredText[] = u"您已经是注册用户，请直接登录。";
inline constexpr char16_t kNoAnswerText[] = u"未读取到信息。";
inline constexpr char16_t kOtherNumberText[] = u"税务机关返回的登记信息与填写的号码不一致，未注册。";
inline constexpr char16_t kNotRegisteredText[] = u"未查询到该纳税人的登记信息，未注册。";
inline constexpr char16_t kNotStoredText[] = u"注册信息未能保存，请重试。";

// A natural person registers with a document (CG29, plain call); the account
// can log in with `password`.
RegistrationOutcome RegisterPerson(const PersonRegistration &person, const QString &password);

// A taxpayer registers with its taxpayer number ("101") from the server's
// enterprise information (CG28). Refused when an account of that number
// exists already.
RegistrationOutcome RegisterEnterprise(const QString &nsrsbh, const QString &nsrmc, const QString &sfzjlx,
                                       const QString &password);

// A dealer registers with its authorisation code (CGS.TY06). Refused when
// an account of that number can log in already.
RegistrationOutcome RegisterDealer(const QString &nsrsbh, const QString &sqm, const QString &password);

// A buyer registered on the logged-in user's behalf (CG29, hall-bound, no
// password). On success the answer becomes the session's verified buyer
// and fills `registered`.
RegistrationOutcome RegisterBuyer(const PersonRegistration &person, const QString &fullProcessFlag,
                                  const QString &handlerName, TNsrxx &registered);

} // namespace vpt
