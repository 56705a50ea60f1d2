#include "find_interrupt.h"

#include <cerrno>
#include <csignal>

#include "find_console_window.h"

namespace sorvanek::app {

namespace {

void onInterrupt(int) {
    interruptSignalled.store(1, std::memory_order_relaxed);
    interruptWaiter().wake();
}

}  // namespace

InterruptWaiter::InterruptWaiter() { sem_init(&signalled_, 0, 0); }

InterruptWaiter::~InterruptWaiter() { sem_destroy(&signalled_); }

void InterruptWaiter::waitForInterrupt() {
    while (sem_wait(&signalled_) != 0 && errno == EINTR) {
    }
}

void InterruptWaiter::wake() { sem_post(&signalled_); }

// Made before the handler is set, so that the handler never makes it.
InterruptWaiter& interruptWaiter() {
    static InterruptWaiter waiter;
    return waiter;
}

// A walk through many directories without a workbook gives the first
// Ctrl-C no turn; the second is not held up by it.
void catchInterrupt() {
    interruptWaiter();
#if defined(_WIN32)
    // The C runtime puts the default action back after one delivery.
    std::signal(SIGINT, onInterrupt);
#else
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = static_cast<int>(SA_RESTART | SA_RESETHAND);
    sigaction(SIGINT, &action, nullptr);
#endif
}

}  // namespace sorvanek::app
