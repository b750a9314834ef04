#pragma once
// The sandbox's day: the real date in China unless a trainer has set one
// (--today, or the trainer console), so that a class can watch a deadline
// pass and a late fee grow. Every request reads it once; it may be set at
// any time from any thread.
#include "sandbox/domain/CivilDate.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>

namespace vpt::sandbox {

class SandboxClock {
public:
    // The day at `epochSeconds` of real time: the trainer's day when set.
    CivilDate today(int64_t epochSeconds) const
    {
        const int64_t day = trainerDay_.load(std::memory_order_relaxed);
        return day == kUnset ? CivilDate::FromEpochSeconds(epochSeconds) : CivilDate{day};
    }
    std::optional<CivilDate> trainerDay() const
    {
        const int64_t day = trainerDay_.load(std::memory_order_relaxed);
        return day == kUnset ? std::nullopt : std::optional<CivilDate>(CivilDate{day});
    }
    // A day to hold the sandbox at, or nothing to follow the real date again.
    void setTrainerDay(std::optional<CivilDate> day) { trainerDay_.store(day ? day->days : kUnset, std::memory_order_relaxed); }

private:
    static constexpr int64_t kUnset = std::numeric_limits<int64_t>::min();
    std::atomic<int64_t> trainerDay_{kUnset};
};

} // namespace vpt::sandbox
