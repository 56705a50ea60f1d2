#pragma once

#include <cstdint>
#include <span>

#include "xls/compound_file/compound_file.h"
#include "sorvanek/xls/error.h"

namespace sorvanek::xls {

// The BIFF record stream of a workbook file.
using WorkbookStream = StreamBytes;

// Finds the BIFF stream of a workbook held in memory (`file` must outlive the
// result): the "Workbook" or "Book" stream of an OLE2 compound file (either
// letter case; "Workbook" when both exist), or the whole file when it is a
// bare BIFF stream. NotWorkbook says what the file is instead ("zip archive",
// "HTML", ...); Damaged says where the container is broken.
Result<WorkbookStream> openWorkbookStream(std::span<const std::uint8_t> file);

}  // namespace sorvanek::xls
