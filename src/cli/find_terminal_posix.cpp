/*
 * Implements the terminal queries and output with POSIX calls, passing text through as unchanged
 * bytes.
 */
#include <sys/ioctl.h>
#include <unistd.h>

#include "find_terminal.h"

namespace sorvanek::app {

bool writeOut(std::FILE* stream, std::string_view text) {
    return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

bool stderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

bool stdoutIsTerminal() { return isatty(STDOUT_FILENO) == 1; }

std::size_t stderrColumns() {
    winsize size{};
    // A reported width of 0 counts as unknown, so it gives 80 too.
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

std::string eraseLine() { return "\r\033[K"; }

}  // namespace sorvanek::app
