/*
 * Holds the process-wide clock in a function-local static that starts as the system clock.
 * setClock replaces it, and a null argument restores the system clock.
 */
#include "Clock.h"

namespace vpt {
namespace {

class SystemClock final : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

std::unique_ptr<Clock> &installedClock()
{
    static std::unique_ptr<Clock> clock = std::make_unique<SystemClock>();
    return clock;
}

} // namespace

Clock &clock() { return *installedClock(); }

void setClock(std::unique_ptr<Clock> replacement)
{
    installedClock() = replacement ? std::move(replacement) : std::make_unique<SystemClock>();
}

} // namespace vpt
