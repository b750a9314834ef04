#pragma once
// Registration of a car buyer on the logged-in user's behalf, for the
// declaration windows: when identity verification answers that the buyer
// is not registered (djzt "2"), they call RegisterOnBehalf with their
// 证件名称 text, 证件号码, 纳税人名称, their full-process flag and an empty
// handler name. The window opens with those values; on success the buyer
// is registered (an account without a password, never offered at login),
// becomes the session's verified buyer and fills `registered`.
#include "refdata/messages/RegistrationMessages.h"

#include <QString>

class QWidget;

namespace vpt {

// The modal result of the window: QDialog::Accepted when the buyer was
// registered, QDialog::Rejected when the user closed it.
int RegisterOnBehalf(const QString &idTypeName, const QString &idNumber, const QString &name,
                     const QString &fullProcessFlag, const QString &handlerName, TNsrxx &registered,
                     QWidget *parent = nullptr);

} // namespace vpt
