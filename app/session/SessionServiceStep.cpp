/*
 * Fills service steps from the session as it is at call time, so a step built after a re-login
 * carries the new account.
 */
#include "app/session/SessionServiceStep.h"

#include "app/session/SessionContext.h"

namespace vpt {

QString SessionDjxh()
{
    const SessionContext &s = session();
    // Example: NSRSF "1" gives no serial number even when DJXH is filled; "2" gives DJXH.
    return s.NSRSF == QLatin1String("1") ? QString() : s.DJXH;
}

ServiceStep SessionServiceStep(const QString &serviceCode, CallKind kind, const QString &waitText,
                               const QString &fullProcessFlag)
{
    const SessionContext &s = session();
    ServiceStep step;
    step.serviceCode = serviceCode;
    step.kind = kind;
    step.waitText = waitText;
    step.subject = s.NSRSBH;
    step.periodStart = s.PeriodStart;
    step.periodEnd = s.PeriodEnd;
    step.nsrsbh = s.NSRSBH;
    step.djxh = SessionDjxh();
    step.qlcFlag = fullProcessFlag;
    step.hall = HallCodes{s.sjrydm, s.swjgdm};
    return step;
}

} // namespace vpt
