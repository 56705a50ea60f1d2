#pragma once

#include <cstdint>
#include <span>

#include "search/cell_matcher.h"
#include "search/search_window.h"

namespace sorvanek::search {

// Looks for the window's keyword in a workbook held in memory: every
// worksheet in workbook order (hidden ones too), each cell of its used range
// row by row, left to right, reading the keyword anew for every cell. After
// every cell that does not match, after every row and after every worksheet
// the window gets a turn, so a worksheet of R rows and C columns without a
// match costs R * C + R + 1 yields, the empty cells of the range included.
// Returns at the first match, without a further yield. A workbook that
// cannot be read, or a cell that cannot, is no match.
bool probeWorkbook(std::span<const std::uint8_t> workbook, SearchWindow& window, CellMatcher& matcher);

}  // namespace sorvanek::search
