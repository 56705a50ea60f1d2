#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <mutex>
#include <thread>

namespace sorvanek::frontend {

// A clock that costs one relaxed load to read, for code that asks the time
// millions of times a second (the engine yields after every cell). Its time
// is microseconds of the steady clock, a millisecond or so behind; while
// nobody keeps it going it reads kStopped.
class CoarseClock {
public:
    using Ticks = std::int64_t;  // microseconds
    static constexpr Ticks kStopped = std::numeric_limits<Ticks>::max();

    virtual ~CoarseClock() = default;

    Ticks now() const { return now_.load(std::memory_order_relaxed); }
    // The exact time; also keeps the clock going (or starts it again) for a
    // while. Meant to be called every few milliseconds at most.
    virtual Ticks refresh() = 0;

protected:
    std::atomic<Ticks> now_{kStopped};
};

// The clock of the program: a thread of its own stores the steady clock's
// time every millisecond. It stops beating once `idle` has passed without a
// refresh, so that an idle window wakes nobody up a thousand times a second.
class Heartbeat final : public CoarseClock {
public:
    explicit Heartbeat(std::chrono::milliseconds idle = std::chrono::seconds(1));
    ~Heartbeat() override;
    Heartbeat(const Heartbeat&) = delete;
    Heartbeat& operator=(const Heartbeat&) = delete;

    Ticks refresh() override;

private:
    void beat();

    const Ticks idle_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    bool beating_ = false;
    Ticks lastRefresh_ = 0;
    std::thread thread_;  // started by the first refresh
};

// The heartbeat that the program's windows share.
CoarseClock& programClock();

// The steady clock in CoarseClock's ticks.
CoarseClock::Ticks steadyTicks();

}  // namespace sorvanek::frontend
