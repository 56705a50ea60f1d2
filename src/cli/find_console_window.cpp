/*
 * Carries a search run's results to stdout and its status line and problems to stderr, and keeps
 * the flags and the count that the exit status is made from. Whatever prints takes the status line
 * away first, so that the two never share a line on a terminal. A result's path is kept after it
 * is printed, because further matches of the same file arrive without it.
 */
#include "find_console_window.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "find_exit_status.h"
#include "find_messages.h"
#include "find_options.h"
#include "find_spoken_text.h"
#include "find_status_fit.h"
#include "find_terminal.h"

namespace sorvanek::app {

namespace {

void writeToStderr(std::string_view text) {
    writeOut(stderr, text);
    std::fflush(stderr);
}

}  // namespace

ConsoleWindow::ConsoleWindow(const FindOptions& options, std::vector<std::string> scope)
    : keyword_(options.keyword),
      nameFilter_(options.nameFilter),
      recursive_(options.recursive),
      where_(options.where || options.every),
      every_(options.every),
      quiet_(options.noMessages),
      style_{options.json, options.null, stdoutIsTerminal()},
      scope_(std::move(scope)),
      statusOnTerminal_(stderrIsTerminal()) {}

std::optional<std::string> ConsoleWindow::scopeEntry(std::size_t position) const {
    if (position >= scope_.size()) return std::nullopt;
    return scope_[position];
}

// What was printed stays printed; only the count starts again.
void ConsoleWindow::clearResults() { matches_ = 0; }

// Without match output, or for a result that carries no matches, the record is the path alone.
// Otherwise each match gets a record: of three matches, all three are printed when every match is
// wanted, and just the first when not.
void ConsoleWindow::appendResult(const search::SearchResult& result) {
    const std::lock_guard lock(output_);
    eraseStatus();
    ++matches_;
    resultPath_ = shown_.of(result.path);
    record_.clear();
    if (!where_ || result.matches.empty()) {
        appendPathRecord(resultPath_, style_, record_);
    } else {
        const std::size_t count = every_ ? result.matches.size() : 1;
        for (std::size_t i = 0; i < count; ++i) {
            const search::CellMatch& match = result.matches[i];
            appendCellRecord(resultPath_, true, match.sheet, match.row, match.col, match.text, style_, record_);
        }
    }
    writeRecord();
}

void ConsoleWindow::appendMatches(const std::vector<search::CellMatch>& matches) {
    if (!every_) return;
    eraseStatus();
    record_.clear();
    for (const search::CellMatch& match : matches) {
        appendCellRecord(resultPath_, true, match.sheet, match.row, match.col, match.text, style_, record_);
    }
    writeRecord();
}

void ConsoleWindow::writeRecord() {
    const bool written = writeOut(stdout, record_) && std::fflush(stdout) == 0;
    // Said once: later failures find outputFailed_ set and stay silent.
    if (!written && !outputFailed_) {
        // Nobody reads the results any more: stop rather than search on.
        const int error = errno;
        outputFailed_ = true;
        stop_ = true;
        writeToStderr(std::string("sorvanek-find: cannot write the results: ") + std::strerror(error) + "\n");
    }
}

void ConsoleWindow::reportFault(const search::SearchFault& fault) {
    const std::lock_guard lock(output_);
    // Noted before the quiet test, so that silenced messages still leave their mark on the exit
    // status.
    if (fault.kind == search::SearchFault::Kind::Unreadable) unreadable_ = true;
    if (quiet_) return;
    eraseStatus();
    sayProblem(shown_.of(fault.path), fault.reason);
}

void ConsoleWindow::examining(const std::string& path) {
    const std::lock_guard lock(output_);
    if (!statusOnTerminal_) return;
    // One column is left free, 79 of 80, because text that fills the row can wrap, and erasing one
    // line would then leave the rest behind.
    writeToStderr(eraseLine() + fitToColumns(spokenExamining(shown_.of(path)), stderrColumns() - 1));
    statusShown_ = true;
}

void ConsoleWindow::refused(search::Refusal reason) {
    const std::lock_guard lock(output_);
    eraseStatus();
    refused_ = true;
    // A refusal is a mistake on the command line: said as the others are.
    writeToStderr("sorvanek-find: " + spokenRefusal(reason) + "\n" + std::string(usageText()));
}

void ConsoleWindow::runEnded() {
    const std::lock_guard lock(output_);
    eraseStatus();
}

void ConsoleWindow::leaveAtOnce() {
    // Locking is deferred so that the wait can be bounded: after 20 milliseconds without the lock
    // it returns, with the status line and stdout left as they are.
    std::unique_lock lock(output_, std::defer_lock);
    // A record held up by a reader that stopped reading is not waited for.
    if (!lock.try_lock_for(std::chrono::milliseconds(20))) return;
    eraseStatus();
    std::fflush(stdout);
}

void ConsoleWindow::eraseStatus() {
    if (!statusShown_) return;
    writeToStderr(eraseLine());
    statusShown_ = false;
}

// The order ranks the outcomes: a refusal or failed output outranks Ctrl-C, and Ctrl-C outranks
// unreadable files. A run with five matches and one unreadable directory therefore returns
// kTrouble, not kFound.
int exitStatusOf(const ConsoleWindow& window, bool troubled) {
    if (window.refused()) return kTrouble;
    if (window.outputFailed()) return kTrouble;
    if (interruptSignalled.load() != 0) return kInterrupted;
    if (troubled || window.unreadable()) return kTrouble;
    return window.matches() > 0 ? kFound : kNothingFound;
}

}  // namespace sorvanek::app
