#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "sorvanek/xls/cell_sink.h"
#include "sorvanek/xls/error.h"

namespace sorvanek::xls {

// Reads a whole workbook file held in memory, of any format that the
// spreadsheet application opens under an .xls name, told by its content:
// BIFF2-8 in an OLE2 compound file or bare, Office Open XML (.xlsx, .xlsm),
// OpenDocument spreadsheets, SpreadsheetML 2003, HTML and text. `fileName`
// (UTF-8, the name without its folder) names the one worksheet of the
// formats that have no sheet names, HTML and text. Returns nothing when the
// workbook was read (to its end, or until the sink stopped), the reason
// when it cannot be examined at all.
[[nodiscard]] std::optional<Error> readWorkbook(std::span<const std::uint8_t> file, CellSink& sink,
                                                std::string_view fileName = {});

// About what reading the workbook holds in memory at its height, the file's
// own bytes included, told from its structure without reading it: for a zip
// archive the file and the parts that are inflated at once, as far as their
// stated sizes can be true; for the other formats the file's size.
std::uint64_t readingFootprint(std::span<const std::uint8_t> file);

}  // namespace sorvanek::xls
