#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "search/cell_matcher.h"
#include "search/file_system.h"
#include "search/keyword_source.h"
#include "search/run_control.h"
#include "search/search_events.h"
#include "sorvanek/xls/error.h"

namespace sorvanek::search {

// What the examination of one candidate found: where its workbook matched
// (empty: no match), and what kept it from being searched in full.
struct Examination {
    std::vector<CellMatch> matches;
    std::optional<SearchFault> fault;
};

// Probes the loaded candidate at `path` (the load's outcome as it came) for
// the window's keyword, giving the window its turns, and says what could
// not be searched: a file that could not be loaded, a workbook that could
// not be read, or one read only in part where the faults may have hidden a
// match.
Examination examineWorkbook(const std::string& path, const xls::Result<std::unique_ptr<FileContents>>& contents,
                            const KeywordSource& keyword, ProbeTurns& turns, CellMatcher& matcher, bool everyMatch);

}  // namespace sorvanek::search
