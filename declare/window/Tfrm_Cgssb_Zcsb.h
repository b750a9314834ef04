#pragma once
// The new-car declaration window (车辆购置税新车申报): the declaration window
// with nothing changed.
#include "declare/window/Tfrm_Cgssb_Base.h"

namespace vpt {

class Tfrm_Cgssb_Zcsb : public Tfrm_Cgssb_Base {
    Q_OBJECT
public:
    explicit Tfrm_Cgssb_Zcsb(QWidget *parent = nullptr);
};

} // namespace vpt
