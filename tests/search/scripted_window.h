#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "search/search_window.h"

namespace sorvanek::search::testing {

// A window whose controls are plain members and whose yields follow a
// script: at chosen yields (counted from 1 over the window's life) it runs
// actions, as a user pressing Stop or editing an input would. Everything the
// engine does to it is written to a log; consecutive yields show as one
// "yield N" line.
class ScriptedWindow final : public SearchWindow {
public:
    using Action = std::function<void(ScriptedWindow&)>;

    ScriptedWindow();

    std::string key;
    std::string filter;
    bool subdirectories = false;
    std::vector<std::string> scope;  // written with "/", handed out in the platform's form
    std::vector<std::string> results;
    std::vector<SearchResult> found;  // the results with where they matched, later batches added
    std::size_t matchBatches = 0;     // the batches that came after their result
    bool everyMatch = false;
    bool turns = true;  // false: a worker's window, whose yields do nothing
    std::vector<SearchFault> faults;
    std::string status;
    bool findEnabled = true;
    // The run's flags, as the window keeps them.
    bool BlnStop = false;
    bool BlnCanClose = true;
    bool BlnClosing = false;

    // Runs `action` at the yield numbered `yield`.
    void at(std::size_t yield, Action action);
    // Runs at every yield, after the actions of the script.
    Action everyYield;
    // The log without its yield lines: what a run does whatever the number
    // of turns it gives the window.
    std::vector<std::string> logWithoutYields();

    // The close request of the window: refused while BlnCanClose is clear,
    // otherwise accepted, which also ends a run in progress at once.
    void requestClose();
    bool closed = false;

    std::size_t yields = 0;                 // batched ones each counted
    std::size_t yieldCalls = 0;             // a batch counted once
    std::size_t yieldsWithCanCloseSet = 0;  // yields at which BlnCanClose was set

    // The window's clock: it stands still unless a test moves it.
    std::chrono::steady_clock::time_point time{};
    std::vector<std::chrono::steady_clock::time_point> yieldTimes;  // the clock at each yield or batch
    // The log so far; `note` adds a line of the script's own (what an action did).
    std::vector<std::string> log();
    void note(std::string event);

    const std::string& keyword() const override { return key; }
    const std::string& nameFilter() const override { return filter; }
    bool recursive() const override { return subdirectories; }
    std::size_t scopeCount() const override { return scope.size(); }
    std::optional<std::string> scopeEntry(std::size_t position) const override;
    bool wantsEveryMatch() const override { return everyMatch; }
    // The events are logged as the window shows them.
    void clearResults() override;
    void appendResult(const SearchResult& result) override;
    void appendMatches(const std::vector<CellMatch>& matches) override;
    void refused(Refusal reason) override;
    void runStarted() override;
    void examining(const std::string& path) override;
    void runEnded() override;
    void reportFault(const SearchFault& fault) override;
    void setStopRequest(bool requested) override { BlnStop = requested; }
    bool stopRequested() override { return BlnStop; }
    void setCanClose(bool canClose) override { BlnCanClose = canClose; }
    bool closing() const override { return BlnClosing; }
    bool takesTurns() const override { return turns; }
    void yield() override;
    // The actions scripted at any yield of the batch run at its end: nothing
    // the engine does comes between them.
    void yieldBatch(std::uint64_t count) override;
    std::chrono::steady_clock::time_point now() const override { return time; }

private:
    struct Step {
        std::size_t yield;
        Action action;
    };

    void record(std::string event);
    void setStatus(const std::string& text);
    void setFindEnabled(bool enabled);

    std::vector<Step> script_;  // in yield order
    std::size_t nextStep_ = 0;
    std::size_t pendingYields_ = 0;
    std::vector<std::string> log_;
};

}  // namespace sorvanek::search::testing
