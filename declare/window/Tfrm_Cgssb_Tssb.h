#pragma once
// The refund declaration window (车辆购置税退税申报): the tax paid on a
// vehicle is claimed back (a vehicle returned to its maker or seller, tax
// paid although exempt). Only a vehicle whose tax was declared and paid
// passes the lookup; the user chooses the refund type, and the server
// answers what is refunded.
#include "declare/window/Tfrm_Cgssb_MsTs.h"

namespace vpt {

class Tfrm_Cgssb_Tssb : public Tfrm_Cgssb_MsTs {
    Q_OBJECT
public:
    explicit Tfrm_Cgssb_Tssb(QWidget *parent = nullptr);

protected:
    // 申报类型 "退税申报".
    int DefaultSblxIndex() const override { return 2; }
};

} // namespace vpt
