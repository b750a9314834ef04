/*
 * Sandbox test methods that drive query scenarios end to end. SetUp runs the base sandbox setup,
 * then prepares a query store in the app directory and shows a host window. TearDown undoes this
 * in reverse order and checks that no top-level window is left open. Pay, FileRefund and
 * FileExempt each send a chain of requests through Call. Each Call gets a reader that decides
 * whether the answer counts, and the test stops at the first refused step.
 */
#include "QuerySandbox.h"

#include "app/tests/AppTestSupport.h"
#include "query/status/DeclarationViewers.h"

using namespace vpt;
using namespace vpt::e2e;

void QuerySandbox::SetUp()
{
    SandboxFlow::SetUp();
    // Stop here if the base setup failed, since the store and host depend on the app directory it
    // provides.
    if (HasFatalFailure())
        return;
    test::PrepareQueryStore(appDir(), kDealerDjxh, kHall.sjrydm, kHall.swjgdm);
    host_ = test::ShowHost();
}

void QuerySandbox::TearDown()
{
    // The host is released first so that the visible-window check below sees it closed.
    host_.reset();
    // Clears any viewer a test installed for kinds 1 to 4, so none carries over into later tests.
    for (const char *kind : {"1", "2", "3", "4"})
        SetDeclarationViewer(QLatin1String(kind), {});
    EXPECT_EQ(test::VisibleTopLevels(), QStringList());
    test::ReleaseQueryStore();
    SandboxFlow::TearDown();
}

void QuerySandbox::Pay(const QString &vin)
{
    // Exactly one unpaid record must exist for the VIN, and that record is the one deducted.
    const QList<TWjsxx> due = TaxRecords(TaxState::Unpaid, vin);
    ASSERT_EQ(due.size(), 1);
    ASSERT_TRUE(Call(QStringLiteral("CG36"), BuildCg36Request(due[0]), [](const QString &file) { return ReadDeduction(file).ok; }));
}

void QuerySandbox::FileRefund(const QString &vin, const DeclarationForm &filed)
{
    // The refund repeats the lookup in refund mode, then recalculates and files a copy of the
    // earlier form.
    const TVerifiedBuyer buyer = Verify(kPerson, QString::fromUtf8(seed::kRegisteredPerson.xm));
    ASSERT_TRUE(Call(QStringLiteral("CG14"), BuildCg14Request(buyer, vin, DeclarationWindow::Refund),
                     [](const QString &file) { return ReadVehicleLookup(file, DeclarationWindow::Refund).ok; }));
    DeclarationForm refund = filed;
    // Only the copy gets the refund codes; the filed form passed in is left as it is.
    refund.clgzssblxDm = QStringLiteral("2");
    refund.tdsfyylxDm = QStringLiteral("1");
    std::optional<CalculationResult> back;
    // ASSERT stops the test before *back is read if the calculation gave no value.
    ASSERT_TRUE(Call(QStringLiteral("CG30"), BuildCg30Request(refund, DeclarationWindow::Refund), [&](const QString &file) {
        back = ReadCalculation(file);
        return back.has_value();
    }));
    ASSERT_TRUE(Call(QStringLiteral("CG06"), BuildCg06Request(refund, *back, {}, kHall.swjgdm, DeclarationWindow::Refund),
                     [](const QString &file) { return ReadFiling(file).accepted; }))
        << DialogTrace(*dialogs_).toStdString();
}

void QuerySandbox::FileExempt(const QString &vin)
{
    const TVerifiedBuyer buyer = Verify(kPerson, QString::fromUtf8(seed::kRegisteredPerson.xm));
    VehicleResult vehicle;
    ASSERT_TRUE(Call(QStringLiteral("CG14"), BuildCg14Request(buyer, vin, DeclarationWindow::Exempt), [&](const QString &file) {
        vehicle = ReadVehicleLookup(file, DeclarationWindow::Exempt);
        return vehicle.ok;
    })) << vehicle.message.toStdString();
    DeclarationForm form = Form(buyer, vehicle.vehicle, QStringLiteral("300000.00"));
    // The exempt form differs from the plain one only in its calculation method code, "3".
    form.clgzsjsfsDm = QStringLiteral("3");
    std::optional<CalculationResult> sums;
    ASSERT_TRUE(Call(QStringLiteral("CG30"), BuildCg30Request(form, DeclarationWindow::Exempt), [&](const QString &file) {
        sums = ReadCalculation(file);
        return sums.has_value();
    })) << DialogTrace(*dialogs_).toStdString();
    ASSERT_TRUE(Call(QStringLiteral("CG06"), BuildCg06Request(form, *sums, {}, kHall.swjgdm, DeclarationWindow::Exempt),
                     [](const QString &file) { return ReadFiling(file).accepted; }))
        << DialogTrace(*dialogs_).toStdString();
}
