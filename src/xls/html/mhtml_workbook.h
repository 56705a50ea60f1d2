#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "sorvanek/xls/error.h"
#include "sorvanek/xls/cell_sink.h"

namespace sorvanek::xls::html {

// Whether a file is a MIME multipart document (MHTML, the spreadsheet
// application's "single file web page").
bool isMhtml(std::span<const std::uint8_t> file);

// Reads a single file web page: one worksheet per sheet part, named and
// ordered as the workbook part lists them (x:ExcelWorksheet), or the main
// page as one worksheet named `sheetName` when it lists none. Parts come
// quoted-printable, base64 or as they are, each in its own charset.
[[nodiscard]] std::optional<Error> readMhtmlWorkbook(std::span<const std::uint8_t> file, std::string_view sheetName,
                                                     CellSink& sink);

}  // namespace sorvanek::xls::html
