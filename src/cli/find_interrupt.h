#pragma once

#include <semaphore.h>

namespace sorvanek::app {

// From now on the first Ctrl-C sets interruptSignalled (find_console_window.h)
// for the command to stop at its next stop check; the handler then gives
// way, so a second one ends the program at once.
void catchInterrupt();

// A thread's way to wait for the first Ctrl-C, woken from the handler (a
// semaphore: posting one is safe in a signal handler) or by wake().
class InterruptWaiter {
public:
    InterruptWaiter();
    InterruptWaiter(const InterruptWaiter&) = delete;
    InterruptWaiter& operator=(const InterruptWaiter&) = delete;
    ~InterruptWaiter();

    void waitForInterrupt();
    void wake();

private:
    sem_t signalled_;
};

// The one the handler wakes.
InterruptWaiter& interruptWaiter();

}  // namespace sorvanek::app
