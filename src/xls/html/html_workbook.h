#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "sorvanek/xls/error.h"
#include "sorvanek/xls/cell_sink.h"
#include "xls/sheet_passes.h"

namespace sorvanek::xls::html {

// Reads an HTML page (UTF-8) as the spreadsheet application opens one: one
// worksheet named `sheetName`, the page laid out as layOutPage() does.
[[nodiscard]] std::optional<Error> readHtmlWorkbook(std::string_view page, std::string_view sheetName, CellSink& sink);

// One page as one worksheet of a workbook of several (the sheet parts of a
// single-file web page).
SheetPassOutcome readHtmlSheet(std::string_view page, const SheetInfo& info, const std::string& where,
                               CellSink& sink);

}  // namespace sorvanek::xls::html
