#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "sorvanek/xls/error.h"
#include "sorvanek/xls/cell_sink.h"

namespace sorvanek::xls {

// Reads a BIFF2-8 workbook: an OLE2 compound file with a "Workbook" or
// "Book" stream, or a bare BIFF stream.
std::optional<Error> readBiffWorkbook(std::span<const std::uint8_t> file, CellSink& sink);

}  // namespace sorvanek::xls
