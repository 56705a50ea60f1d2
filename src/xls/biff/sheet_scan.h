#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "sorvanek/xls/cell_sink.h"
#include "xls/biff/record_reader.h"

namespace sorvanek::xls {

// What a quick first pass over a worksheet's records finds, before any
// cell is decoded: the range its cells span, whether they come row by row
// and left to right, and whether the sheet is in fact a dialog sheet.
struct SheetScan {
    UsedRange range;
    bool inOrder = true;  // and no cell stored twice
    std::size_t cellRecords = 0;  // records that store cells (blank ones too)
    bool dialog = false;
    bool complete = false;  // the substream ends with its EOF record
    std::size_t end = 0;    // stream position after the last record read
};

// The cells a record stores: one row, a run of columns.
struct CellSpan {
    std::uint32_t row = 0;
    std::uint32_t firstCol = 0;
    std::uint32_t lastCol = 0;
};

// The cells of a record that stores some (blank ones included); false for a
// record that stores none, or whose position cannot be read. A MULRK or
// MULBLANK spans as many columns as its body holds entries, whatever its
// last-column field says, up to the last 16-bit column.
bool cellSpan(const Record& record, CellSpan& span);

// Scans the substream whose BOF record ends at `bodyStart`, up to its EOF.
// Cells are read for their position only, from every record that stores a
// cell (blank ones included); DIMENSIONS is not trusted.
SheetScan scanSheet(std::span<const std::uint8_t> stream, std::size_t bodyStart, int biffVersion);

}  // namespace sorvanek::xls
