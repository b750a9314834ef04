#pragma once
// The exempt declaration window (车辆购置税免税申报): a vehicle exempt from
// the tax or with a reduction. Before the tax can be calculated the server
// must hold an exemption record (减免备案) for the vehicle; the lookup
// reports it, and the window can make one itself (W13, CG03).
#include "declare/window/Tfrm_Cgssb_MsTs.h"

namespace vpt {

class Tfrm_Cgssb_Mssb : public Tfrm_Cgssb_MsTs {
    Q_OBJECT
public:
    explicit Tfrm_Cgssb_Mssb(QWidget *parent = nullptr);

    // The server confirmed an exemption record for the vehicle.
    bool exemptionRecorded() const { return exemptionRecorded_; }

    void btn_JmbaClick();   // W13

protected:
    RuleContext ruleContext(const DeclarationFields &fields) const override;
    int DefaultJsfsIndex() const override { return 3; }
    void VehicleNotFetched(const VehicleResult *answer) override;
    void VehicleFetched(bool byEnter) override;
    QString FilingStepMissing() const override;
    void AfterReset() override;
    void AfterLoad(const TWssbxx &record) override;

private:
    QPushButton *btn_Jmba = nullptr;
    bool exemptionRecorded_ = false;
};

} // namespace vpt
