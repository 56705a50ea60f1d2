#pragma once

#include "frontend/coarse_clock.h"

namespace sorvanek::frontend {

// When a yield of the engine gives the window its turn: once a few
// milliseconds have passed since the last turn, by the clock's time, however
// fast or slow the yields come. Asking costs one load and a compare, so the
// engine may yield after every cell it compares.
class EventTurns {
public:
    static constexpr CoarseClock::Ticks kInterval = 5'000;  // microseconds: short enough that Stop feels immediate

    explicit EventTurns(CoarseClock& clock) : clock_(clock) {}

    // A stopped clock reads far in the future, so the first yield after a
    // pause takes a turn at once and sets the clock going again.
    bool due() const { return clock_.now() - lastTurn_ >= kInterval; }
    // Call when the window has had its turn.
    void taken() { lastTurn_ = clock_.refresh(); }

private:
    CoarseClock& clock_;
    CoarseClock::Ticks lastTurn_ = 0;
};

}  // namespace sorvanek::frontend
