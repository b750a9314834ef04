#pragma once
// The one source of "today" and "now" for the whole program. Tests replace it
// so that a login can happen on 15 March or a filing on the 61st day.
#include <QDateTime>
#include <memory>

namespace vpt {

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};

// The clock every caller uses. Never null; the system clock by default.
Clock &clock();

// Installs a replacement (nullptr restores the system clock). The previous
// replacement is destroyed.
void setClock(std::unique_ptr<Clock> replacement);

// A clock that always answers the same instant; tests move it with set().
class FixedClock final : public Clock {
public:
    explicit FixedClock(QDateTime at) : at_(std::move(at)) {}
    QDateTime now() const override { return at_; }
    void set(QDateTime at) { at_ = std::move(at); }
private:
    QDateTime at_;
};

} // namespace vpt
