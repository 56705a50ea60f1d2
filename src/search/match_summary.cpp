#include "search/match_summary.h"

#include <algorithm>

#include "text/utf8.h"
#include "sorvanek/xls/cell_reference.h"

namespace sorvanek::search {

std::string matchSummary(const CellMatch& match) {
    std::string line = match.sheet;
    line.push_back('!');
    xls::appendCellReference(match.row, match.col, line);
    line += ": ";
    const std::string_view text = match.text;
    std::size_t characters = 0;
    for (std::size_t at = 0; at < text.size();) {
        if (characters == kSummaryTextCharacters) {
            line += "…";
            break;
        }
        char32_t codePoint = 0;
        // A byte that starts no character is taken alone: the cut never
        // splits a character, and the loop always moves on.
        const std::size_t length = std::max<std::size_t>(text::decodeUtf8(text, at, codePoint), 1);
        const char c = text[at];
        if (c == '\n' || c == '\r' || c == '\t') {
            line.push_back(' ');
        } else {
            line.append(text.substr(at, length));
        }
        at += length;
        ++characters;
    }
    return line;
}

}  // namespace sorvanek::search
