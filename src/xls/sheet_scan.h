#pragma once

#include <cstddef>
#include <span>

#include "sorvanek/xls/workbook_reader.h"

namespace sorvanek::xls {

// What a quick first pass over a worksheet's records finds, before any
// cell is decoded: the range its cells span, whether they come row by row
// and left to right, and whether the sheet is in fact a dialog sheet.
struct SheetScan {
    UsedRange range;
    bool inOrder = true;
    bool dialog = false;
    bool complete = false;  // the substream ends with its EOF record
    std::size_t end = 0;    // stream position after the last record read
};

// Scans the substream whose BOF record ends at `bodyStart`, up to its EOF.
// Cells are read for their position only, from every record that stores a
// cell (blank ones included); DIMENSIONS is not trusted.
SheetScan scanSheet(std::span<const std::uint8_t> stream, std::size_t bodyStart, int biffVersion);

}  // namespace sorvanek::xls
