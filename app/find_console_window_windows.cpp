// The console window of the search command on Windows. Results and notices
// reach a pipe or a file as UTF-8 and a console as UTF-16, so that Chinese
// paths read right either way; the status line is drawn when stderr is a
// console, padded with blanks to erase what stood there before, as a
// console does not take the terminal's erase sequences everywhere.
#include "find_console_window.h"

#include <cstdio>
#include <string_view>
#include <utility>

#include "find_console_text_windows.h"
#include "find_status_fit.h"

namespace sorvanek::app {

namespace {

void writeToStderr(std::string_view text) {
    writeText(stderr, text);
    std::fflush(stderr);
}

// A whole line of blanks after a carriage return, then back to its start;
// one cell short of the width, so the cursor never wraps.
std::string blankLine() {
    const std::size_t columns = consoleColumns(stderr);
    return "\r" + std::string(columns > 1 ? columns - 1 : 0, ' ') + "\r";
}

}  // namespace

ConsoleWindow::ConsoleWindow(std::string keyword, std::string nameFilter, bool recursive, std::vector<std::string> scope)
    : keyword_(std::move(keyword)),
      nameFilter_(std::move(nameFilter)),
      recursive_(recursive),
      scope_(std::move(scope)),
      statusOnTerminal_(isConsole(stderr)) {
    BlnCanClose = true;
}

std::optional<std::string> ConsoleWindow::scopeEntry(std::size_t position) const {
    if (position >= scope_.size()) return std::nullopt;
    return scope_[position];
}

// What was printed stays printed; only the count starts again.
void ConsoleWindow::clearResults() { matches_ = 0; }

void ConsoleWindow::appendResult(const std::string& path) {
    eraseStatus();
    ++matches_;
    const bool written = writeText(stdout, path + "\n") && std::fflush(stdout) == 0;
    if (!written && !outputFailed_) {
        // Nobody reads the results any more: stop rather than search on.
        outputFailed_ = true;
        BlnStop = true;
        writeToStderr("sorvanek-find: cannot write the results\n");
    }
}

void ConsoleWindow::setStatus(const std::string& text) {
    if (!statusOnTerminal_) return;
    if (text.empty()) {
        eraseStatus();
        return;
    }
    writeToStderr(blankLine() + fitToColumns(text, consoleColumns(stderr) - 1));
    statusShown_ = true;
}

void ConsoleWindow::showNotice(const std::string& text) {
    eraseStatus();
    refused_ = true;
    writeToStderr(text + "\n");
}

void ConsoleWindow::eraseStatus() {
    if (!statusShown_) return;
    writeToStderr(blankLine());
    statusShown_ = false;
}

}  // namespace sorvanek::app
