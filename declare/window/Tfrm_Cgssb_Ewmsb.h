#pragma once
// The 2D-code declaration window (车辆购置税二维码申报): a declaration filled
// in here and handed in at a tax service hall on the printed form, whose
// PDF417 code carries its data. Verification and lookup help where the
// server can; nothing is calculated or filed, and what the server cannot
// give is typed in by hand.
#include "declare/window/Tfrm_Cgssb_Base.h"

namespace vpt {

class Tfrm_Cgssb_Ewmsb : public Tfrm_Cgssb_Base {
    Q_OBJECT
public:
    explicit Tfrm_Cgssb_Ewmsb(QWidget *parent = nullptr);

    // 其他有效凭证: show and hide the three fields.
    void btndownClick();
    void btnupClick();

protected:
    QString InstructionsPage() const override;
    // Every call plain, marked as the 2D-code declaration's.
    void AdjustStep(ServiceStep &step) const override;
    RuleContext ruleContext(const DeclarationFields &fields) const override;
    // A dealer may look a vehicle up for a buyer he did not verify.
    bool LookupNeedsVerification() const override;
    void VehicleNotFetched(const VehicleResult *answer) override;
    void VehicleFetched(bool byEnter) override;
    bool PrintNeedsFiling() const override { return false; }
    void AfterReset() override;
    void AfterLoad(const TWssbxx &record) override;

private:
    void SetVehicleFieldsOpen(bool open);
    void ShowOtherVoucher(bool shown);

    QPushButton *btndown = nullptr, *btnup = nullptr;
};

} // namespace vpt
