#pragma once

#include <optional>
#include <string_view>

#include "sorvanek/xls/error.h"
#include "sorvanek/xls/workbook_reader.h"

namespace sorvanek::xls::html {

// Reads an HTML page (UTF-8) as the spreadsheet application opens one: one
// worksheet named `sheetName`, the cells of its tables where the tables put
// them (a cell that spans rows or columns leaves the cells it covers empty),
// each stretch of text outside the tables a cell of its own row. Cell text
// is what a browser shows: references decoded, <br> a line break, white
// space collapsed, script and style left out.
[[nodiscard]] std::optional<Error> readHtmlWorkbook(std::string_view page, std::string_view sheetName, CellSink& sink);

}  // namespace sorvanek::xls::html
