#pragma once

#include <optional>

#include "sorvanek/xls/error.h"
#include "sorvanek/xls/cell_sink.h"
#include "xls/zip/zip_archive.h"

namespace sorvanek::xls::opendocument {

// Whether the archive is an OpenDocument spreadsheet (.ods).
bool isOdsPackage(const zip::ZipArchive& archive, zip::InflateBudget& budget);

// Reads the tables of an OpenDocument spreadsheet in order, hidden ones
// included: float, percentage and currency values as numbers, dates and
// times as dates, booleans, strings as their paragraphs joined by line
// breaks. Repeated rows and columns are counted, never expanded; a value
// repeated across empty cells is handed on once for each of them, up to a
// bound per sheet.
[[nodiscard]] std::optional<Error> readOdsWorkbook(const zip::ZipArchive& archive, zip::InflateBudget& budget,
                                                   CellSink& sink);

}  // namespace sorvanek::xls::opendocument
