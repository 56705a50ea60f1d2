#pragma once

namespace sorvanek::app {

// From now on the first Ctrl-C sets interruptSignalled (find_console_window.h)
// for the command to stop at its next stop check; the handler then gives
// way, so a second one ends the program at once.
void catchInterrupt();

}  // namespace sorvanek::app
