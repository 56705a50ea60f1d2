#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frontend/coarse_clock.h"
#include "frontend/search_runner.h"
#include "frontend/window_core.h"
#include "frontend/window_view.h"

namespace sorvanek::frontend::testing {

// A clock that moves only when the test moves it.
class FakeClock final : public CoarseClock {
public:
    FakeClock() { now_.store(0); }
    void advance(Ticks microseconds) { now_.store(now() + microseconds); }
    Ticks refresh() override {
        ++refreshes;
        return now();
    }
    int refreshes = 0;
};

// A view with no toolkit: the controls are plain members, message boxes are
// recorded and answered from a script (unscripted: the default button, as
// Enter would), and each turn of events runs the actions queued for it, as
// a user clicking during a run would.
class FakeView final : public WindowView {
public:
    bool subdirectories = false;
    std::optional<std::string> highlighted;
    std::vector<std::string> scope;
    std::optional<std::size_t> selected;
    std::vector<std::string> results;
    std::string status;
    bool findEnabled = true;
    std::vector<Message> shown;
    std::deque<MessageAnswer> answers;
    std::vector<std::string> opened;
    int keywordFocused = 0;
    int closeRequests = 0;  // windowClose calls
    bool closed = false;    // a close was accepted
    int turns = 0;
    std::deque<std::function<void()>> duringTurns;  // one action per turn

    // The core whose close guard the window asks; set once both exist.
    WindowCore* core = nullptr;
    // The user's click on the close box: the toolkit asks the guard.
    void clickCloseBox();

    bool subdirectoryBoxTicked() const override { return subdirectories; }
    std::optional<std::string> directoryListHighlighted() const override { return highlighted; }
    std::size_t scopeListCount() const override { return scope.size(); }
    std::string scopeListEntry(std::size_t position) const override { return scope.at(position); }
    void scopeListAppend(const std::string& path) override { scope.push_back(path); }
    std::optional<std::size_t> scopeListSelected() const override { return selected; }
    void scopeListRemove(std::size_t position) override;
    void resultsListClear() override { results.clear(); }
    void resultsListAppend(const search::SearchResult& result) override { results.push_back(result.path); }
    void statusLineSet(const std::string& text) override { status = text; }
    void keywordBoxFocus() override { ++keywordFocused; }
    void findButtonEnable(bool enabled) override { findEnabled = enabled; }
    MessageAnswer messageBoxShow(const Message& message) override;
    void documentOpen(const std::string& path) override { opened.push_back(path); }
    void windowClose() override;
    void eventsHandle() override;
};

// Find runs `script` on the window; Stop sets the stop request as the
// engine's does.
class ScriptedRunner final : public SearchRunner {
public:
    explicit ScriptedRunner(search::SearchWindow& window) : window_(window) {}
    void find() override {
        ++finds;
        if (script) script(window_);
    }
    void stop() override {
        ++stops;
        window_.setStopRequest(true);
    }

    std::function<void(search::SearchWindow&)> script;
    int finds = 0;
    int stops = 0;

private:
    search::SearchWindow& window_;
};

// The core over a fake view, with a scripted runner and a fake clock.
struct CoreUnderTest {
    CoreUnderTest();

    // Yields until `done` holds, at most `limit` times, moving the clock a
    // turn's interval between yields.
    bool yieldUntil(const std::function<bool()>& done, int limit = 100);

    FakeView view;
    FakeClock clock;
    ScriptedRunner* runner = nullptr;
    WindowCore core;
};

}  // namespace sorvanek::frontend::testing
