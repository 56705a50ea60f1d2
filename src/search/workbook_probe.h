#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "search/cell_matcher.h"
#include "search/keyword_source.h"
#include "search/match_outlet.h"
#include "search/run_control.h"
#include "search/search_events.h"
#include "sorvanek/xls/error.h"

namespace sorvanek::search {

// What one probe found: where the workbook matched, and what kept it from
// being read in full.
struct ProbeReport {
    std::vector<CellMatch> matches;       // those not handed on to the outlet
    std::size_t handedOn = 0;             // matches handed on to the outlet before these
    bool cutShort = false;                // the outlet asked the probe to stop
    std::optional<xls::Error> error;      // the workbook could not be examined at all
    std::optional<xls::Error> firstFault; // the first of the faults the reader stepped over
    std::size_t faults = 0;
    bool found() const { return handedOn > 0 || !matches.empty(); }
};

// Looks for the window's keyword, `keyword`, in a workbook held in memory:
// every worksheet in workbook order (hidden ones too), each cell of its used
// range row by row, left to right, reading the keyword anew for every cell.
// After every cell that does not match, after every row and after every
// worksheet the window gets a turn from `turns`, so a worksheet of R rows
// and C columns without a match costs R * C + R + 1 yields, the empty cells
// of the range included (each run of them handed to the window as one
// batch).
// Returns at the first match, without a further yield, unless `everyMatch`
// asks for all of them: the scan then goes on to the workbook's end, and a
// matching cell yields as any other. A workbook that cannot be read, or a
// cell that cannot, is no match.
// `fileName` (the name without its folder) names the one worksheet of the
// formats that have no sheet names. With every match and an `outlet`, the
// matches go to the outlet as the scan finds them, each time `batchBytes` of
// them are gathered; the report keeps those found after the last batch.
ProbeReport probeWorkbook(std::span<const std::uint8_t> workbook, const KeywordSource& keyword, ProbeTurns& turns,
                          CellMatcher& matcher, bool everyMatch = false, std::string_view fileName = {},
                          MatchOutlet* outlet = nullptr, std::size_t batchBytes = kMatchBatchBytes);

}  // namespace sorvanek::search
