/*
 * refresh() and one background thread share the beat state under a mutex, while readers load just
 * the atomic time. The first refresh starts the thread, and a later one wakes it if it has gone
 * idle. Until then it sleeps without a timeout.
 */
#include "frontend/coarse_clock.h"

namespace sorvanek::frontend {
namespace {

constexpr std::chrono::milliseconds kBeat{1};

}  // namespace

CoarseClock::Ticks steadyTicks() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

CoarseClock& programClock() {
    static Heartbeat heartbeat;
    return heartbeat;
}

Heartbeat::Heartbeat(std::chrono::milliseconds idle)
    : idle_(std::chrono::duration_cast<std::chrono::microseconds>(idle).count()) {}

Heartbeat::~Heartbeat() {
    {
        // Set under the lock, so that beat() cannot miss it between testing its predicate and
        // going to sleep.
        const std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
    if (thread_.joinable()) thread_.join();
}

CoarseClock::Ticks Heartbeat::refresh() {
    const Ticks now = steadyTicks();
    bool wasBeating = false;
    {
        const std::lock_guard lock(mutex_);
        lastRefresh_ = now;
        now_.store(now, std::memory_order_relaxed);
        wasBeating = beating_;
        beating_ = true;
        if (!thread_.joinable()) thread_ = std::thread([this] { beat(); });
    }
    if (!wasBeating) wake_.notify_one();
    return now;
}

void Heartbeat::beat() {
    std::unique_lock lock(mutex_);
    while (!quit_) {
        if (!beating_) {
            wake_.wait(lock, [this] { return quit_ || beating_; });
            continue;
        }
        wake_.wait_for(lock, kBeat, [this] { return quit_; });
        const Ticks now = steadyTicks();
        // With idle_ at 1,000,000, a refresh at 5,000,000 keeps the beat through 6,000,000; the
        // next later tick stores kStopped and parks the thread.
        if (now - lastRefresh_ > idle_) {
            beating_ = false;
            now_.store(kStopped, std::memory_order_relaxed);
        } else {
            now_.store(now, std::memory_order_relaxed);
        }
    }
}

}  // namespace sorvanek::frontend
