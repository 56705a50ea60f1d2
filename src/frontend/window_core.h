#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "frontend/coarse_clock.h"
#include "frontend/event_turns.h"
#include "frontend/message.h"
#include "frontend/search_runner.h"
#include "frontend/window_view.h"
#include "search/search_window.h"

namespace sorvanek::frontend {

// The window's caption, which the application title is set to at load.
inline constexpr std::string_view kWindowCaption = "Sorvanek";

// The behaviour of the tool's one window, whatever toolkit draws it: the
// handlers of its events, the application title, the close guard, the texts
// of its message boxes, and the face it shows the search engine. A view
// forwards the user's events to the handlers here and implements WindowView
// for what they do to the controls.
class WindowCore : public search::SearchWindow {
public:
    // `view` must outlive the core; the core calls it from its handlers only,
    // never while it is being made.
    WindowCore(WindowView& view, const SearchRunnerFactory& makeRunner, CoarseClock& clock = programClock());
    ~WindowCore() override;
    WindowCore(const WindowCore&) = delete;
    WindowCore& operator=(const WindowCore&) = delete;

    // Load: sets the application title to the window's caption and allows
    // closing.
    void load();
    const std::string& applicationTitle() const { return applicationTitle_; }

    // The text boxes' texts changed (txtKey, txtFileName).
    void keywordChanged(std::string text);
    void nameFilterChanged(std::string text);

    void findClick();   // CmdFind: one whole search run
    void stopClick();   // CmdStop: the stop request
    void addClick();    // CmdAdd "->": the highlighted directory into the scope list, once
    void clearClick();  // CmdClear "<-": the selected scope entry out
    void clearResultsClick();                                // mnuClear
    void resultDoubleClick(const std::optional<std::string>& entry);  // List1; nothing when no entry was hit
    void aboutClick();                                       // mnuAbout2

    // The close guard, asked for every close request whatever its source:
    // true lets the window close. While a workbook probe runs a close is
    // refused but kept, and carried out at the next point between probes;
    // a close accepted during a run ends the run at once.
    bool queryUnload();
    bool running() const { return running_; }

    // The two window-level flags: the stop request, and whether the window
    // may close (cleared while a workbook probe runs). A close accepted
    // while a run yields sets BlnStop, so that the run ends as a stopped
    // run does before it touches the window again.
    bool BlnStop = false;
    bool BlnCanClose = false;
    // Set with BlnStop when the window has accepted a close during a run:
    // the run then ends at once.
    bool BlnClosing = false;

    // What the run does to the window's controls.
    void clearResults() override;
    void appendResult(const search::SearchResult& result) override;
    // The status line: set its text and repaint it at once.
    void setStatus(const std::string& text);
    // A modal notice with the information icon and OK, titled with the
    // application title.
    void showNotice(const std::string& text);
    void focusKeyword();
    void setFindEnabled(bool enabled);

    // The search engine's window interface: the inputs, read from the
    // controls as they stand.
    const std::string& keyword() const override { return keyword_; }
    std::uint64_t keywordRevision() const override { return keywordRevision_; }
    const std::string& nameFilter() const override { return nameFilter_; }
    bool recursive() const override;
    std::size_t scopeCount() const override;
    std::optional<std::string> scopeEntry(std::size_t position) const override;
    // The run's events, in the window's words.
    void refused(search::Refusal reason) override;
    void runStarted() override { setFindEnabled(false); }
    void examining(const std::string& path) override;
    void runEnded() override;
    // The run's control, over the flags above.
    void setStopRequest(bool requested) override { BlnStop = requested; }
    bool stopRequested() override { return BlnStop; }
    void setCanClose(bool canClose) override { BlnCanClose = canClose; }
    bool closing() const override { return BlnClosing; }
    void yield() final {
        if (turns_.due()) takeTurn();
    }

private:
    void takeTurn();
    void closeIfPending();
    MessageAnswer ask(const Message& message);

    WindowView& view_;
    EventTurns turns_;
    std::string applicationTitle_;
    std::string keyword_;
    std::uint64_t keywordRevision_ = 0;  // the edits of txtKey
    std::string nameFilter_;
    bool running_ = false;
    bool closePending_ = false;
    std::unique_ptr<SearchRunner> runner_;
};

// The texts of the window's message boxes.
Message noticeMessage(const std::string& applicationTitle, const std::string& text);
Message openQuestion(const std::string& applicationTitle, const std::string& path);
Message aboutMessage(const std::string& applicationTitle);

}  // namespace sorvanek::frontend
