/*
 * Checks how SessionServiceStep fills a ServiceStep from the global session. SetUp copies the
 * session aside and then writes a known account, registration number, period and hall into it.
 * TearDown puts the copy back, so later tests see the session as it was. The two tests differ in
 * NSRSF and in whether a flag argument is passed, and each of these decides whether djxh and
 * qlcFlag come back filled.
 */
#include "app/session/SessionContext.h"
#include "app/session/SessionServiceStep.h"

#include <gtest/gtest.h>

namespace vpt {
namespace {

class SessionServiceStepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Taken before any field is written, so TearDown restores the original session however
        // much a test changes it.
        saved_ = session();
        SessionContext &s = session();
        s.NSRSBH = QStringLiteral("911101057000000011");
        s.DJXH = QStringLiteral("10111010500000001");
        s.PeriodStart = QStringLiteral("20260301");
        s.PeriodEnd = QStringLiteral("20260331");
        s.swjgdm = QStringLiteral("11101050000");
        s.sjrydm = QStringLiteral("11101050001");
    }
    void TearDown() override { session() = saved_; }

private:
    SessionContext saved_;
};

TEST_F(SessionServiceStepTest, DealerCallCarriesAccountHallPeriodAndFlag)
{
    // With NSRSF "2" the step carries djxh; the natural-person test below sets "1" and gets djxh
    // empty.
    session().NSRSF = QStringLiteral("2");
    const ServiceStep step = SessionServiceStep(QStringLiteral("CG32"), CallKind::HallBound,
                                                QStringLiteral("未缴税信息下载中，请稍候"), QStringLiteral("Y"));
    EXPECT_EQ(step.serviceCode, QStringLiteral("CG32"));
    EXPECT_EQ(step.kind, CallKind::HallBound);
    EXPECT_EQ(step.waitText, QStringLiteral("未缴税信息下载中，请稍候"));
    EXPECT_EQ(step.subject, QStringLiteral("911101057000000011"));
    EXPECT_EQ(step.nsrsbh, QStringLiteral("911101057000000011"));
    EXPECT_EQ(step.djxh, QStringLiteral("10111010500000001"));
    EXPECT_EQ(step.periodStart, QStringLiteral("20260301"));
    EXPECT_EQ(step.periodEnd, QStringLiteral("20260331"));
    EXPECT_EQ(step.hall.swjgdm, QStringLiteral("11101050000"));
    EXPECT_EQ(step.hall.sjrydm, QStringLiteral("11101050001"));
    EXPECT_EQ(step.qlcFlag, QStringLiteral("Y"));
}

TEST_F(SessionServiceStepTest, NaturalPersonSendsNoRegistrationNumber)
{
    session().NSRSF = QStringLiteral("1");
    // No flag argument is passed, so qlcFlag comes back empty, while nsrsbh still carries the
    // account number.
    const ServiceStep step = SessionServiceStep(QStringLiteral("CG18"), CallKind::HallBound, QString());
    EXPECT_EQ(step.djxh, QString());
    EXPECT_EQ(step.nsrsbh, QStringLiteral("911101057000000011"));
    EXPECT_EQ(step.qlcFlag, QString());
}

} // namespace
} // namespace vpt
