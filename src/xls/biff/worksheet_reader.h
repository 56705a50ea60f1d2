#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "xls/biff/workbook_globals.h"
#include "sorvanek/xls/cell_sink.h"

namespace sorvanek::xls {

enum class SheetOutcome : std::uint8_t {
    Reported,      // handed to the sink, cells and all
    NotWorksheet,  // a chart, macro or dialog sheet, a VB module: not for the sink
    Unreadable,    // no substream there; a fault says why
    Stopped,       // the sink asked to stop
};

struct SheetRead {
    SheetOutcome outcome = SheetOutcome::Unreadable;
    std::size_t end = 0;  // stream position after the last record read
};

// Reads the sheet whose BOF record is at `offset` in the workbook stream,
// which ends where the sheet ends at the latest: a first pass finds its
// used range and whether its cells are in order, the second hands them to
// the sink (in sheet order when they are not). A sink that takes the cells
// as stored has them from one pass, unless they prove out of order.
// `where` ("sheet 2") begins the context of its faults.
SheetRead readWorksheet(std::span<const std::uint8_t> stream, std::size_t offset, const SheetInfo& info,
                        WorkbookGlobals& globals, const std::string& where, CellSink& sink);

}  // namespace sorvanek::xls
