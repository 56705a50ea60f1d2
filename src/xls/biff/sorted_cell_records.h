#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "sorvanek/xls/cell_sink.h"
#include "xls/biff/cell_decoder.h"

namespace sorvanek::xls {

// Decodes the cells of a worksheet whose writer stored them out of order, or
// stored a cell more than once, in the order of the sheet: row by row, left
// to right, each cell from the last record that stores it (a later blank
// cell included), as the spreadsheet application keeps it. No decoded cell
// is held: the places of the cell records (16 bytes each, for records of 8
// bytes or more) are gathered in one pass over the substream whose BOF ends
// at `bodyStart`, sorted, and each record is decoded where it lies.
// `cellRecords` is the number of cell records a scan of the sheet counted.
// Answers the sink's Flow.
Flow decodeInCellOrder(std::span<const std::uint8_t> stream, std::size_t bodyStart, std::size_t cellRecords,
                       CellDecoder& decoder, CellSink& cells);

}  // namespace sorvanek::xls
