#include "Clock.h"

namespace vpt {
namespace {

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

std::unique_ptr<Clock> &installed()
{
    static std::unique_ptr<Clock> clock = std::make_unique<SystemClock>();
    return clock;
}

} // namespace

Clock &clock() { return *installed(); }

void setClock(std::unique_ptr<Clock> replacement)
{
    installed() = replacement ? std::move(replacement) : std::make_unique<SystemClock>();
}

} // namespace vpt
