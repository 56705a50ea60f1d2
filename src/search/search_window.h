#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "search/keyword_source.h"

namespace sorvanek::search {

// A cell whose text contains the keyword: its worksheet, its place (0-based,
// as the reader counts) and its text as the comparison saw it. UTF-8.
struct CellMatch {
    std::string sheet;
    std::uint32_t row = 0;
    std::uint32_t col = 0;
    std::string text;
    friend bool operator==(const CellMatch&, const CellMatch&) = default;
};

// A workbook the run accepted, and where: its first matching cell, or every
// matching cell in scan order when the window asks for every match.
struct SearchResult {
    std::string path;
    std::vector<CellMatch> matches;
};

// Something the run could not search, and why; the run goes on.
struct SearchFault {
    enum class Kind : std::uint8_t {
        Unreadable,  // a directory that cannot be listed, a file that cannot be opened or read
        Workbook,    // a workbook whose content cannot be read, or only in part: encrypted, damaged, no workbook
    };
    Kind kind = Kind::Unreadable;
    std::string path;
    std::string reason;  // one line for people, e.g. "encrypted"
};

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
    // Set with BlnStop when the window has accepted a close during a run:
    // the run then ends at once, without finishing a flat listing or
    // probing the workbook it has just named.
    bool BlnClosing = false;

    // What the engine's stop checks look at. A window that takes stop
    // requests outside its yields (the command line's Ctrl-C) makes them
    // seen here too.
    virtual bool stopRequested() { return BlnStop; }

    // txtKey is the keyword (KeywordSource); txtFileName as it stands now.
    virtual const std::string& nameFilter() const = 0;
    virtual bool recursive() const = 0;          // ChkSubDir ticked

    // The scope list (List2), read live and by position.
    virtual std::size_t scopeCount() const = 0;
    // The entry at `position`; nothing once the list has shrunk below it.
    virtual std::optional<std::string> scopeEntry(std::size_t position) const = 0;

    // The results list (List1).
    virtual void clearResults() = 0;
    virtual void appendResult(const SearchResult& result) = 0;

    // Whether each result is to carry every matching cell of its workbook
    // rather than the first: the workbook is then read to its end.
    virtual bool wantsEveryMatch() const { return false; }
    // More matching cells of the result appended last, in scan order: with
    // every match, a workbook's matches come in batches as the run finds
    // them, the first with its result, so that none waits for the workbook's
    // end. This default lets them go.
    virtual void appendMatches(const std::vector<CellMatch>&) {}

    // Told of each thing the run could not search, as it happens. The
    // window's own choice whether to say it: this default is silent.
    virtual void reportFault(const SearchFault&) {}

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
    // `count` yields in a row with nothing for the window to see between
    // them (the empty cells of a used range that the probe passes over): a
    // window may handle its events once for all of them, so that a sheet's
    // empty cells cost no time. This default yields once; a window that
    // counts its yields counts `count`.
    virtual void yieldBatch(std::uint64_t count) {
        if (count > 0) yield();
    }
    // False for a window whose yields do nothing (a worker's, probing
    // ahead): as edits come only in turns, its inputs stay as they are for a
    // whole probe, which need not then yield or look at them cell by cell.
    virtual bool takesTurns() const { return true; }

    // The time the engine measures its own work by, so that a walk through
    // directories without workbooks still gives the window a turn every so
    // often. The steady clock unless a test drives it.
    virtual std::chrono::steady_clock::time_point now() const { return std::chrono::steady_clock::now(); }
};

}  // namespace sorvanek::search
