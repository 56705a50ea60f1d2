#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
// matching cell in scan order when the inputs ask for every match.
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

// Why Find did not start a run; each host says it in words of its own.
enum class Refusal : std::uint8_t {
    NoCriteria,  // both the keyword and the name filter are blank
    NoScope,     // the scope list is empty
};

// What a run tells its host, in the order it happens: the results cleared,
// then either a refusal, or the start, the workbooks one by one (each named
// before it is probed, then its result or its fault), and the end.
class SearchEvents {
public:
    virtual ~SearchEvents() = default;

    // The results list (List1).
    virtual void clearResults() = 0;
    virtual void appendResult(const SearchResult& result) = 0;
    // More matching cells of the result appended last, in scan order: with
    // every match, a workbook's matches come in batches as the run finds
    // them, the first with its result, so that none waits for the workbook's
    // end. This default lets them go.
    virtual void appendMatches(const std::vector<CellMatch>&) {}

    // The inputs were refused and no run began. A window says why and, for
    // blank criteria, puts the focus in the keyword box.
    virtual void refused(Refusal reason) = 0;

    // The inputs were accepted: Find is disabled until the run ends.
    virtual void runStarted() = 0;
    // The workbook at `path` is probed next: the status line names it.
    virtual void examining(const std::string& path) = 0;
    // The run has ended, completed or stopped: the status line is cleared
    // and Find enabled again.
    virtual void runEnded() = 0;

    // Told of each thing the run could not search, as it happens. The
    // host's own choice whether to say it: this default is silent.
    virtual void reportFault(const SearchFault&) {}
};

}  // namespace sorvanek::search
