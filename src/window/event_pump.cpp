/*
 * Adapts how often yields read the clock and, at intervals, runs Qt's events.
 */
#include "window/event_pump.h"

#include <QCoreApplication>

namespace sorvanek::window {
namespace {

using namespace std::chrono_literals;

constexpr auto kPumpInterval = 5ms;  // short enough that Stop feels immediate
constexpr auto kCheckTooSoon = 250us;
constexpr auto kCheckTooLate = 1ms;
constexpr unsigned kMaxStride = 1024;

}  // namespace

void EventPump::checkClock() {
    calls_ = 0;
    const Clock::time_point now = Clock::now();
    const Clock::duration sinceCheck = now - lastCheck_;
    lastCheck_ = now;
    // At 1 us a yield the stride doubles up to 256, where checks come 256 us apart and it settles.
    if (sinceCheck < kCheckTooSoon && stride_ < kMaxStride) {
        stride_ *= 2;
    } else if (sinceCheck > kCheckTooLate && stride_ > 1) {
        stride_ /= 2;
    }
    if (now - lastPump_ < kPumpInterval) return;
    QCoreApplication::processEvents();
    // Read again, so that time spent handling events doesn't count towards the next interval.
    lastPump_ = Clock::now();
}

}  // namespace sorvanek::window
