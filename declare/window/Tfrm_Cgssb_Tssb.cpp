/*
 * Refund window: the shared fields plus reduction condition and electronic-info type shown
 * read-only, and the refund type shown and required.
 */
#include "declare/window/Tfrm_Cgssb_Tssb.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>

namespace vpt {

Tfrm_Cgssb_Tssb::Tfrm_Cgssb_Tssb(QWidget *parent) : Tfrm_Cgssb_MsTs(DeclarationWindow::Refund, parent)
{
    setObjectName(QStringLiteral("frm_Cgssb_Tssb"));
    ShowReadOnly({cbb_Sblx, cbb_Jsfs, cbb_Bslx, dtpckr_Ccnssbrq, dtpckr_Xsrq, edt_Ywszmhm, cbb_Mjtj, cbb_Dzxxlx});
    setShown(cbb_Tslx, true);
    markRequired(cbb_Tslx);
}

} // namespace vpt
