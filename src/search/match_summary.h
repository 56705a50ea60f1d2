#pragma once

#include <cstddef>
#include <string>

#include "search/search_window.h"

namespace sorvanek::search {

// The longest cell text, in characters, that a match summary shows whole.
inline constexpr std::size_t kSummaryTextCharacters = 80;

// One line that says where a workbook matched: "SHEET!REF: TEXT", the
// text's line breaks and tabs shown as spaces and a text longer than
// kSummaryTextCharacters cut there with an ellipsis.
std::string matchSummary(const CellMatch& match);

}  // namespace sorvanek::search
