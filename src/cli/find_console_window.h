#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "find_options.h"
#include "find_records.h"
#include "find_shown_paths.h"
#include "search/search_window.h"

namespace sorvanek::app {

// Set from the SIGINT handler of the search command: Ctrl-C pressed. An
// atomic, as on Windows the handler runs on a thread of its own; being lock
// free, it may be stored from a POSIX signal handler too.
inline std::atomic<int> interruptSignalled{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Whether Ctrl-C has been pressed. Called after every cell of a probe, so it
// is one load and test when nothing is due.
inline bool interruptPressed() { return interruptSignalled.load(std::memory_order_relaxed) != 0; }

// The search engine's window on a terminal: the inputs come from the command
// line, each result goes to stdout as a record of its own the moment it is
// found, notices and what could not be searched go to stderr, and the status
// line (the file being examined) is drawn on stderr, rewritten in place,
// when stderr is a terminal. Ctrl-C closes it.
class ConsoleWindow final : public search::SearchWindow {
public:
    ConsoleWindow(const FindOptions& options, std::vector<std::string> scope);

    bool refused() const { return refused_; }            // a notice ended the run before it began
    std::size_t matches() const { return matches_; }
    bool outputFailed() const { return outputFailed_; }  // a result could not be written (and it was said)
    bool unreadable() const { return unreadable_; }      // a directory or file could not be read

    // Just before the program exits in the middle of the run (from another
    // thread): the status line is taken away and stdout flushed, after the
    // record being written, if any, unless that takes too long.
    void leaveAtOnce();

    // Paths of the run said as `shown` says them.
    void showPaths(ShownPaths shown) { shown_ = std::move(shown); }

    const std::string& keyword() const override { return keyword_; }
    std::uint64_t keywordRevision() const override { return 0; }  // fixed by the command line
    const std::string& nameFilter() const override { return nameFilter_; }
    bool recursive() const override { return recursive_; }
    std::size_t scopeCount() const override { return scope_.size(); }
    std::optional<std::string> scopeEntry(std::size_t position) const override;
    bool wantsEveryMatch() const override { return every_; }

    void clearResults() override;
    void appendResult(const search::SearchResult& result) override;
    void appendMatches(const std::vector<search::CellMatch>& matches) override;
    void refused(search::Refusal reason) override;
    void runStarted() override {}
    void examining(const std::string& path) override;
    void runEnded() override;
    void reportFault(const search::SearchFault& fault) override;

    void setStopRequest(bool requested) override { stop_ = requested; }
    // Ctrl-C is seen at every stop check, not only at yields: a walk whose
    // workbooks all match at their first cell yields nowhere.
    bool stopRequested() override {
        takeInterrupt();
        return stop_;
    }
    // A console has nothing to keep open while a probe runs.
    void setCanClose(bool) override {}
    bool closing() const override { return closing_; }
    void yield() override { takeInterrupt(); }

private:
    // Ctrl-C, once pressed, is a close of the window, not only its Stop
    // button: a command line stops at once, also in a flat listing, which a
    // Stop would let run to its end.
    void takeInterrupt() {
        if (interruptPressed()) {
            stop_ = true;
            closing_ = true;
        }
    }
    void eraseStatus();
    void writeRecord();

    std::string keyword_;
    std::string nameFilter_;
    bool recursive_;
    bool where_;
    bool every_;
    bool quiet_;
    RecordStyle style_;
    std::vector<std::string> scope_;
    ShownPaths shown_;
    std::string record_;
    std::string resultPath_;  // of the result appended last, for its further matches
    bool statusOnTerminal_;
    bool statusShown_ = false;
    bool stop_ = false;
    bool closing_ = false;
    bool refused_ = false;
    bool outputFailed_ = false;
    bool unreadable_ = false;
    std::size_t matches_ = 0;
    std::timed_mutex output_;  // held while the window writes
};

// The exit status of a run that `window` watched, the live search's or the
// index's answer; `troubled` when a DIR could not be taken.
int exitStatusOf(const ConsoleWindow& window, bool troubled);

}  // namespace sorvanek::app
