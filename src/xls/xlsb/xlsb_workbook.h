#pragma once

#include <optional>

#include "sorvanek/xls/error.h"
#include "sorvanek/xls/cell_sink.h"
#include "xls/zip/zip_archive.h"

namespace sorvanek::xls::xlsb {

// Whether the archive is a binary workbook (.xlsb): an Office Open XML
// package whose parts are BIFF12 records.
bool isXlsbPackage(const zip::ZipArchive& archive, zip::InflateBudget& budget);

// Reads the worksheets of a binary workbook in workbook order, hidden ones
// included: the shared strings and the cell formats first (a number in a
// date format is a date, as in xlsx), then each worksheet part in two
// passes. A part that cannot be read costs that worksheet only.
[[nodiscard]] std::optional<Error> readXlsbWorkbook(const zip::ZipArchive& archive, zip::InflateBudget& budget,
                                                    CellSink& sink);

}  // namespace sorvanek::xls::xlsb
