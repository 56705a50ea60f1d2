#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sorvanek::xls::html {

struct PlacedCell {
    std::uint32_t row = 0;
    std::uint32_t col = 0;
    std::string text;
};

// An HTML page (UTF-8) laid out on a worksheet's grid as the spreadsheet
// application opens one, in row order: each table's cells where the table
// puts them (a cell that spans rows or columns leaves the cells it covers
// empty), each stretch of text outside the tables a cell of its own row. A
// table inside a cell gives its cells places of their own: the cell becomes
// a block of the text before the table, the table's rows and the text after
// it, one below the other, and its row and column grow to hold the block.
// Cell text is what a browser shows: references decoded, <br> a line break,
// white space collapsed, script and style left out.
std::vector<PlacedCell> layOutPage(std::string_view page);

}  // namespace sorvanek::xls::html
