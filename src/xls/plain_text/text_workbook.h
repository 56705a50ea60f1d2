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
// tabs; a file with commas but no tab is split as CSV. Double quotes around
// a field quote it (a doubled one stands for itself), so a quoted field may
// hold the separator and line breaks. The encoding: a BOM, else UTF-8 when
// the bytes are valid UTF-8, else the platform's guess. NotWorkbook for
// bytes that hold a NUL outside UTF-16 (binary data).
[[nodiscard]] std::optional<Error> readTextWorkbook(std::span<const std::uint8_t> file, std::string_view sheetName, CellSink& sink);

}  // namespace sorvanek::xls::plain_text
