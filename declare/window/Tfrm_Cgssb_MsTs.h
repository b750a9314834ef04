#pragma once
// What the exempt (免税) and refund (退税) windows share against the new-car
// window: both are opened again from the declaration status query for a
// vehicle with a history, so both ask the buyer's postcode and industry
// detail, file without a prior save, take no price with tax, keep the
// invoice and purchase dates together and show the exemption, refund and
// back-tax fields the new-car window hides.
#include "declare/window/Tfrm_Cgssb_Base.h"

namespace vpt {

class Tfrm_Cgssb_MsTs : public Tfrm_Cgssb_Base {
    Q_OBJECT
public:
    // Changing 证件名称 leaves the other fields as they are.
    void cbb_IDTypeChange() override {}
    // W11: the invoice date and the purchase date move together.
    void dtpckr_FpkjrqChange();
    void dtpckr_GzrqChange();

protected:
    Tfrm_Cgssb_MsTs(DeclarationWindow kind, QWidget *parent);
    // Fields the new-car window hides that this window shows without
    // letting them be typed into.
    void ShowReadOnly(std::initializer_list<QWidget *> fields);

    QString InstructionsPage() const override { return {}; }
    bool FilingNeedsSavedRow() const override { return false; }
    // Saving and filing need a hall chosen here in full process too.
    bool FullProcessSetsHall() const override { return false; }
    bool KeepsPriceWithTax() const override { return false; }
    bool EnterInTaxpayerNumberLocks() const override { return false; }
    bool PersonKeepsTaxpayerNumberOpen() const override { return true; }
    // 打印 is never disabled here; before an accepted filing it refuses.
    bool PrintOpenBeforeFiling() const override { return true; }
    // W10: the invoice or all five customs fields; nothing moves.
    void ShowPurchasePlace(PurchasePlace place) override;
};

} // namespace vpt
