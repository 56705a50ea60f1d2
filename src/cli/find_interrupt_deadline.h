#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace sorvanek::app {

// The first Ctrl-C asks the search to stop (interruptSignalled); a run ends
// by itself within a few milliseconds at its next stop check, but a
// workbook whose reader gives no turn for a while (a large file being
// loaded from a slow share, a zip part being inflated), or workers that
// finish the workbooks they hold, could keep the program for seconds. So
// once the signal has come, the run has kGrace to end; if it has not, the
// program calls `beforeExit` (which leaves the terminal tidy) and exits with
// the interrupted status at once, from a thread of its own.
//
// The run has ended when this is destroyed: construct it before anything
// whose end may wait (the search engine and its workers).
class InterruptDeadline {
public:
    static constexpr std::chrono::milliseconds kGrace{50};

    explicit InterruptDeadline(std::function<void()> beforeExit);
    InterruptDeadline(const InterruptDeadline&) = delete;
    InterruptDeadline& operator=(const InterruptDeadline&) = delete;
    ~InterruptDeadline();

private:
    void watch();

    std::function<void()> beforeExit_;
    std::mutex mutex_;
    std::condition_variable ended_;
    bool runEnded_ = false;
    std::thread watcher_;
};

}  // namespace sorvanek::app
