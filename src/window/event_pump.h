#pragma once

#include <chrono>

namespace sorvanek::window {

// Gives Qt its turn from inside a search run. The engine yields after every
// cell it compares, millions of times a second, so a yield must nearly always
// be a mere count: the clock is read only every `stride` yields, and Qt
// handles its pending events once a few milliseconds have passed. The stride
// follows the caller's pace so that the clock is read about every half
// millisecond, whether yields come nanoseconds or milliseconds apart.
class EventPump {
public:
    void yield() {
        if (++calls_ >= stride_) checkClock();
    }

private:
    using Clock = std::chrono::steady_clock;

    void checkClock();

    unsigned calls_ = 0;
    unsigned stride_ = 1;
    Clock::time_point lastCheck_ = Clock::now();
    Clock::time_point lastPump_ = lastCheck_;
};

}  // namespace sorvanek::window
