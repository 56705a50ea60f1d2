#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "search/keyword_source.h"

namespace sorvanek::search {

// What the search engine needs of the window that hosts it. The Qt window,
// the console of sorvanek-find and the tests' scripted window implement it.
// Texts are UTF-8; paths are the platform's narrow paths (bytes on POSIX).
// The engine reads every input at each use, never keeping a copy, so edits
// made while it yields take effect at the next read.
class SearchWindow : public KeywordSource {
public:
    // The two window-level flags: the stop request, and whether the window
    // may close (cleared while a workbook probe runs). A window that accepts
    // a close while a run yields sets BlnStop, so that the run ends as a
    // stopped run does before it touches the window again.
    bool BlnStop = false;
    bool BlnCanClose = false;

    // txtKey is the keyword (KeywordSource); txtFileName as it stands now.
    virtual const std::string& nameFilter() const = 0;
    virtual bool recursive() const = 0;          // ChkSubDir ticked

    // The scope list (List2), read live and by position.
    virtual std::size_t scopeCount() const = 0;
    // The entry at `position`; nothing once the list has shrunk below it.
    virtual std::optional<std::string> scopeEntry(std::size_t position) const = 0;

    // The results list (List1).
    virtual void clearResults() = 0;
    virtual void appendResult(const std::string& path) = 0;

    // The status line: set its text and repaint it at once.
    virtual void setStatus(const std::string& text) = 0;

    // A modal notice with the information icon and OK, titled with the
    // application title.
    virtual void showNotice(const std::string& text) = 0;
    virtual void focusKeyword() = 0;
    virtual void setFindEnabled(bool enabled) = 0;

    // Lets the window handle its pending events. Called very often (after
    // every cell of a probe), so it must cost next to nothing when no event
    // is due.
    virtual void yield() = 0;
};

}  // namespace sorvanek::search
