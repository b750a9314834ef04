#pragma once
#include <QString>

namespace vpt {

// A reader's verdict and the text the window shows with it.
struct ServiceOutcome {
    bool ok = false;
    QString message;
};

} // namespace vpt
