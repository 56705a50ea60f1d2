#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "search/cell_matcher.h"
#include "search/file_system.h"
#include "search/keyword_source.h"
#include "search/match_outlet.h"
#include "search/run_control.h"
#include "search/search_events.h"
#include "sorvanek/xls/error.h"

namespace sorvanek::search {

// What the examination of one candidate found: where its workbook matched
// (nothing: no match), and what kept it from being searched in full.
struct Examination {
    std::vector<CellMatch> matches;  // after those handed on to the outlet
    bool cutShort = false;           // the outlet stopped the probe: nothing here counts
    std::optional<SearchFault> fault;
    // Of the file examined, where its load told it (FileSystem::PendingLoad).
    std::optional<EntryIdentity> identity;
};

// Probes the loaded candidate at `path` (the load's outcome as it came) for
// the window's keyword, giving the window its turns, and says what could
// not be searched: a file that could not be loaded, a workbook that could
// not be read, or one read only in part where the faults may have hidden a
// match. With every match, the matches go to `outlet` in batches as the
// probe finds them (probeWorkbook).
Examination examineWorkbook(const std::string& path, const xls::Result<std::unique_ptr<FileContents>>& contents,
                            const KeywordSource& keyword, ProbeTurns& turns, CellMatcher& matcher, bool everyMatch,
                            MatchOutlet* outlet = nullptr, std::size_t batchBytes = kMatchBatchBytes);

}  // namespace sorvanek::search
