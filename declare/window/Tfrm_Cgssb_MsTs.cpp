/*
 * Sets up what the exempt and refund windows share. The postcode is shown and required, the
 * industry detail is shown, and the price-with-tax field is hidden. Tax paid and back tax appear
 * read-only. The invoice-date and purchase-date pickers are linked so that a change to either is
 * copied to the other, except while filling() holds. ShowPurchasePlace swaps the invoice fields
 * for the five customs fields.
 */
#include "declare/window/Tfrm_Cgssb_MsTs.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace vpt {

Tfrm_Cgssb_MsTs::Tfrm_Cgssb_MsTs(DeclarationWindow kind, QWidget *parent) : Tfrm_Cgssb_Base(kind, parent)
{
    setShown(cbb_Hymx, true);
    setShown(edt_Postcode, true);
    markRequired(edt_Postcode);
    setShown(edt_hsjg, false);
    // ShowReadOnly shows each field and then disables it, so the user can see the value but not
    // type into it.
    ShowReadOnly({edt_Yjse, edt_Ybtse});
    edt_Dlrsfzjhm->setMaxLength(20);
    connect(dtpckr_Fpkjrq, &QDateEdit::dateChanged, this, &Tfrm_Cgssb_MsTs::dtpckr_FpkjrqChange);
    connect(dtpckr_Gzrq, &QDateEdit::dateChanged, this, &Tfrm_Cgssb_MsTs::dtpckr_GzrqChange);
}

void Tfrm_Cgssb_MsTs::ShowReadOnly(std::initializer_list<QWidget *> fields)
{
    for (QWidget *field : fields) {
        setShown(field, true);
        field->setEnabled(false);
    }
}

void Tfrm_Cgssb_MsTs::dtpckr_FpkjrqChange()
{
    // A stored declaration brings both dates as they were kept.
    if (!filling())
        dtpckr_Gzrq->setDate(dtpckr_Fpkjrq->date());
}

void Tfrm_Cgssb_MsTs::dtpckr_GzrqChange()
{
    if (!filling())
        dtpckr_Fpkjrq->setDate(dtpckr_Gzrq->date());
}

void Tfrm_Cgssb_MsTs::ShowPurchasePlace(PurchasePlace place)
{
    // Every place except Abroad counts as domestic and shows the invoice fields.
    const bool domestic = place != PurchasePlace::Abroad;
    for (QWidget *box : {static_cast<QWidget *>(edt_Fpdm), static_cast<QWidget *>(edt_Fphm),
                         static_cast<QWidget *>(dtpckr_Fpkjrq), static_cast<QWidget *>(edt_Bhsjg)})
        setShown(box, domestic);
    for (QWidget *box : {edt_Xfsjkshm, edt_Gsjkshm, edt_Wsjg, edt_Gs, edt_Xfs})
        setShown(box, !domestic);
}

} // namespace vpt
