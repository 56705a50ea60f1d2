#pragma once

#include <optional>

#include "sorvanek/xls/error.h"
#include "sorvanek/xls/cell_sink.h"
#include "xls/zip/zip_archive.h"

namespace sorvanek::xls::ooxml {

// Whether the archive is an Office Open XML workbook (.xlsx, .xlsm).
bool isXlsxPackage(const zip::ZipArchive& archive, zip::InflateBudget& budget);

// Reads the worksheets of an Office Open XML workbook in workbook order:
// the shared strings and the cell formats first, then each worksheet part
// streamed in two passes. A part that cannot be read costs that worksheet
// only.
std::optional<Error> readXlsxWorkbook(const zip::ZipArchive& archive, zip::InflateBudget& budget, CellSink& sink);

}  // namespace sorvanek::xls::ooxml
