/*
 * Plays the window's side of a search in memory and keeps a log of it. Events such as a result or
 * a new status change plain members and add a line through record(), while yields only pile up in
 * pendingYields_ until the next line, or a reading of the log, writes them as one. yieldBatch() is
 * where the scripted actions run, in the order at() keeps; there they can press Stop, ask to close
 * or edit the inputs while the engine waits.
 */
#include "scripted_window.h"

#include <algorithm>
#include <utility>

#include "frontend/window_texts.h"
#include "platform_path.h"

namespace sorvanek::search::testing {

ScriptedWindow::ScriptedWindow() = default;

void ScriptedWindow::at(std::size_t yield, Action action) {
    // A new step goes behind those already set for the same yield, so two actions at yield 1 run
    // in the order they were added.
    const auto later = std::upper_bound(script_.begin(), script_.end(), yield,
                                        [](std::size_t number, const Step& step) { return number < step.yield; });
    script_.insert(later, Step{yield, std::move(action)});
}

void ScriptedWindow::requestClose() {
    if (!BlnCanClose) {
        record("close refused");
        return;
    }
    record("close");
    closed = true;
    BlnStop = true;
    BlnClosing = true;
}

void ScriptedWindow::note(std::string event) { record(std::move(event)); }

std::vector<std::string> ScriptedWindow::log() {
    record({});
    return log_;
}

std::vector<std::string> ScriptedWindow::logWithoutYields() {
    std::vector<std::string> lines = log();
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("yield "); });
    return lines;
}

void ScriptedWindow::record(std::string event) {
    // Yields go in ahead of the event they came before. An empty event writes them alone, which is
    // how log() shows those still waiting.
    if (pendingYields_ > 0) log_.push_back("yield " + std::to_string(pendingYields_));
    pendingYields_ = 0;
    if (!event.empty()) log_.push_back(std::move(event));
}

std::optional<std::string> ScriptedWindow::scopeEntry(std::size_t position) const {
    if (position >= scope.size()) return std::nullopt;
    return platformPath(scope[position]);
}

void ScriptedWindow::clearResults() {
    results.clear();
    record("clear results");
}

void ScriptedWindow::appendResult(const SearchResult& result) {
    results.push_back(result.path);
    found.push_back(result);
    record("result " + result.path);
}

void ScriptedWindow::appendMatches(const std::vector<CellMatch>& matches) {
    ++matchBatches;
    if (!found.empty()) found.back().matches.insert(found.back().matches.end(), matches.begin(), matches.end());
}

void ScriptedWindow::reportFault(const SearchFault& fault) {
    faults.push_back(fault);
    record("fault " + fault.path + ": " + fault.reason);
}

void ScriptedWindow::setStatus(const std::string& text) {
    status = text;
    record("status " + text);
}

void ScriptedWindow::refused(Refusal reason) {
    record("notice " + std::string(frontend::refusalText(reason)));
    if (reason == Refusal::NoCriteria) record("focus keyword");
}

void ScriptedWindow::runStarted() { setFindEnabled(false); }

void ScriptedWindow::examining(const std::string& path) { setStatus(std::string(frontend::kExamining) + path); }

void ScriptedWindow::runEnded() {
    setStatus("");
    setFindEnabled(true);
}

void ScriptedWindow::setFindEnabled(bool enabled) {
    findEnabled = enabled;
    record(enabled ? "find enabled" : "find disabled");
}

void ScriptedWindow::yield() { yieldBatch(1); }

void ScriptedWindow::yieldBatch(std::uint64_t count) {
    if (count == 0) return;
    ++yieldCalls;
    yields += count;
    pendingYields_ += count;
    yieldTimes.push_back(time);
    if (BlnCanClose) yieldsWithCanCloseSet += count;
    // yields already holds the whole batch: a step set for yield 2 runs at the end of a first
    // batch of 100, and its action sees 100.
    while (nextStep_ < script_.size() && script_[nextStep_].yield <= yields) {
        // The step is moved out and passed before it runs, so its action may add later steps
        // through at(), which can move the elements of script_.
        Action action = std::move(script_[nextStep_++].action);
        action(*this);
    }
    if (everyYield) everyYield(*this);
}

}  // namespace sorvanek::search::testing
