/*
 * Only names the object; everything else comes from the base window built as NewCar.
 */
#include "declare/window/Tfrm_Cgssb_Zcsb.h"

namespace vpt {

Tfrm_Cgssb_Zcsb::Tfrm_Cgssb_Zcsb(QWidget *parent) : Tfrm_Cgssb_Base(DeclarationWindow::NewCar, parent)
{
    setObjectName(QStringLiteral("frm_Cgssb_Zcsb"));
}

} // namespace vpt
