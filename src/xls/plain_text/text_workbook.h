#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "sorvanek/xls/error.h"
#include "sorvanek/xls/cell_sink.h"

namespace sorvanek::xls::plain_text {

// Reads a text file as the spreadsheet application opens one under an .xls
// name: one worksheet named `sheetName`, each line a row, its cells split at
// the separator: the one a first line "sep=X" names (that line is no row),
// else tab or comma as the first lines are laid out (tab unless the first
// line holds commas and no tab, or holds both and the commas divide the
// lines more alike). Double quotes around a field quote it (a doubled one
// stands for itself), so a quoted field may hold the separator and line
// breaks. Rows past the grid are left out, and the reading ends there. The
// encoding: a BOM, else UTF-8 when the bytes are valid UTF-8, else the
// platform's guess. NotWorkbook for bytes that hold a NUL outside UTF-16
// (binary data).
[[nodiscard]] std::optional<Error> readTextWorkbook(std::span<const std::uint8_t> file, std::string_view sheetName, CellSink& sink);

}  // namespace sorvanek::xls::plain_text
