// When the engine's yields give the window its turn, and the clock behind it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "fake_view.h"
#include "frontend/event_turns.h"

namespace sorvanek::frontend {
namespace {

using testing::FakeClock;
using Ticks = CoarseClock::Ticks;

struct Stretch {
    long long yields;
    Ticks gap;  // microseconds between two yields
};

// Yields through `turns` as `stretches` say; returns the longest time that
// passed between two turns (or from the start to the first).
Ticks longestWait(const std::vector<Stretch>& stretches, int* turnCount = nullptr) {
    FakeClock clock;
    EventTurns turns(clock);
    Ticks lastTurn = 0;
    Ticks longest = 0;
    int count = 0;
    for (const Stretch& stretch : stretches) {
        for (long long i = 0; i < stretch.yields; ++i) {
            clock.advance(stretch.gap);
            if (!turns.due()) continue;
            turns.taken();
            ++count;
            longest = std::max(longest, clock.now() - lastTurn);
            lastTurn = clock.now();
        }
    }
    if (turnCount != nullptr) *turnCount = count;
    return longest;
}

TEST(EventTurns, ATurnComesEveryFewMillisecondsWhateverThePaceOfTheYields) {
    // Millions of yields a second, then a few a second (a large workbook,
    // then files that are no workbooks), then fast again.
    const std::vector<Stretch> fastThenSlow{{2'000'000, 0}, {2'000'000, 1}, {200, 10'000}, {3, 40'000},
                                            {2'000'000, 1}};
    const Ticks longest = longestWait(fastThenSlow);
    EXPECT_LE(longest, 40'000);  // never more than one yield's gap late
    int turns = 0;
    longestWait({{1'000'000, 1}}, &turns);  // one second of yields a microsecond apart
    EXPECT_GE(turns, 190);
    EXPECT_LE(turns, 200);
}

TEST(EventTurns, EveryYieldTakesATurnWhenTheyComeSlowly) {
    int turns = 0;
    longestWait({{50, 20'000}}, &turns);
    EXPECT_EQ(turns, 50);
}

TEST(EventTurns, AStoppedClockGivesATurnAtOnceAndIsRefreshed) {
    FakeClock clock;
    clock.advance(1'000'000);
    EventTurns turns(clock);
    turns.taken();
    EXPECT_FALSE(turns.due());
    clock.advance(CoarseClock::kStopped - clock.now());
    EXPECT_TRUE(turns.due());
}

TEST(Heartbeat, MovesWhileRefreshedAndStopsWhenLeftAlone) {
    Heartbeat clock(std::chrono::milliseconds(20));
    EXPECT_EQ(clock.now(), CoarseClock::kStopped);
    const Ticks start = clock.refresh();
    EXPECT_GE(clock.now(), start);
    // Generous bounds: only the order of events is checked, not their timing.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (clock.now() == start && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(clock.now(), start);
    while (clock.now() != CoarseClock::kStopped && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(clock.now(), CoarseClock::kStopped);
    // And a refresh starts it again: the beat is seen to move on past the
    // refresh. A stall longer than the idle limit may stop it once more
    // before it is looked at; the refresh is then tried again.
    bool beatsAgain = false;
    const auto retriesEnd = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!beatsAgain && std::chrono::steady_clock::now() < retriesEnd) {
        const Ticks again = clock.refresh();
        EXPECT_NE(again, CoarseClock::kStopped);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const Ticks after = clock.now();
        beatsAgain = after != CoarseClock::kStopped && after > again;
    }
    EXPECT_TRUE(beatsAgain);
}

}  // namespace
}  // namespace sorvanek::frontend
