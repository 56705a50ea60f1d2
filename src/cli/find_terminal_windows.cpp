// Results and notices reach a pipe or a file as UTF-8 and a console as
// UTF-16, so that Chinese paths read right either way. A console does not
// take the terminal's erase sequences everywhere, so the status line is
// erased with blanks.
#include "find_console_text_windows.h"
#include "find_terminal.h"

namespace sorvanek::app {

bool writeOut(std::FILE* stream, std::string_view text) { return writeText(stream, text); }

bool stderrIsTerminal() { return isConsole(stderr); }

bool stdoutIsTerminal() { return isConsole(stdout); }

std::size_t stderrColumns() { return consoleColumns(stderr); }

// A whole line of blanks after a carriage return, then back to its start;
// one cell short of the width, so the cursor never wraps.
std::string eraseLine() {
    const std::size_t columns = consoleColumns(stderr);
    return "\r" + std::string(columns > 1 ? columns - 1 : 0, ' ') + "\r";
}

}  // namespace sorvanek::app
