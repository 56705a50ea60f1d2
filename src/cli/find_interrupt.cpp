#include "find_interrupt.h"

#include <csignal>

#include "find_console_window.h"

namespace sorvanek::app {

namespace {

void onInterrupt(int) { interruptSignalled.store(1, std::memory_order_relaxed); }

}  // namespace

// A walk through many directories without a workbook gives the first
// Ctrl-C no turn; the second is not held up by it.
void catchInterrupt() {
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
