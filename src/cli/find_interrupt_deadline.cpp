/*
 * A watcher thread sleeps on the shared InterruptWaiter and, after an interrupt, gives the run its
 * grace period before ending the process. The destructor sets runEnded_ under the mutex, then
 * wakes the thread from either of its two waits. It joins the thread last, so the members outlive
 * their use.
 */
#include "find_interrupt_deadline.h"

#include <cstdlib>
#include <utility>

#include "find_console_window.h"
#include "find_exit_status.h"
#include "find_interrupt.h"

namespace sorvanek::app {

InterruptDeadline::InterruptDeadline(std::function<void()> beforeExit) : beforeExit_(std::move(beforeExit)) {
    watcher_ = std::thread([this] { watch(); });
}

InterruptDeadline::~InterruptDeadline() {
    {
        const std::lock_guard lock(mutex_);
        runEnded_ = true;
    }
    ended_.notify_one();
    interruptWaiter().wake();
    watcher_.join();
}

// A wake-up left over from an earlier deadline, or from the end of this
// run, is no interrupt.
void InterruptDeadline::watch() {
    for (;;) {
        interruptWaiter().waitForInterrupt();
        {
            const std::lock_guard lock(mutex_);
            if (runEnded_) return;
        }
        if (interruptSignalled.load(std::memory_order_relaxed) != 0) break;
    }
    std::unique_lock lock(mutex_);
    if (ended_.wait_for(lock, kGrace, [this] { return runEnded_; })) return;
    lock.unlock();
    if (beforeExit_) beforeExit_();
    // _Exit runs no destructors or atexit handlers, which might wait for the work that is still
    // going on.
    std::_Exit(kInterrupted);
}

}  // namespace sorvanek::app
