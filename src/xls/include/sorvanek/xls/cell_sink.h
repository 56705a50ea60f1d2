#pragma once

#include <cstdint>
#include <string>

#include "sorvanek/xls/cell.h"
#include "sorvanek/xls/error.h"

namespace sorvanek::xls {

// The sink's answer after each call: go on, or stop reading this workbook.
enum class Flow : std::uint8_t { Continue, Stop };

enum class Visibility : std::uint8_t { Visible, Hidden, VeryHidden };

struct WorkbookInfo {
    int biffVersion = 0;         // 2, 3, 4, 5 (5 and 7), 8
    std::uint16_t codepage = 0;  // from CODEPAGE; 0 when absent
    bool date1904 = false;
    std::uint32_t sharedStringCount = 0;  // strings in the shared-string table (BIFF8)
};

struct SheetInfo {
    std::uint32_t index = 0;  // position among the workbook's worksheets, 0-based
    std::string name;         // UTF-8
    Visibility visibility = Visibility::Visible;
};

// The rows and columns spanning the cells that a worksheet stores (blank
// formatted cells included). rowCount == 0 for a sheet that stores no cell.
struct UsedRange {
    std::uint32_t firstRow = 0;
    std::uint32_t firstCol = 0;
    std::uint32_t rowCount = 0;
    std::uint32_t colCount = 0;
    bool empty() const { return rowCount == 0 || colCount == 0; }
};

// Receives a workbook's worksheets and their cells, pushed by the reader.
// Only worksheets are reported (no chart, macro or dialog sheets, no VB
// modules), in workbook order, hidden ones included. Within a sheet the cells
// that hold a value come row by row, left to right; empty cells are not
// reported. Any call may answer Stop: the reader then returns at once and
// reads nothing more.
class CellSink {
public:
    virtual ~CellSink() = default;
    virtual Flow beginWorkbook(const WorkbookInfo&) { return Flow::Continue; }
    virtual Flow beginSheet(const SheetInfo&, const UsedRange&) { return Flow::Continue; }
    virtual Flow cell(const Cell& cell) = 0;
    // The kinds of value the sink looks at in the sheet just begun: a reader
    // may leave the cells of other kinds out (its faults about them are
    // reported all the same), or hand them on anyway.
    virtual CellKinds kindsWanted() const { return kAllCellKinds; }
    virtual Flow endSheet(const SheetInfo&) { return Flow::Continue; }
    // A fault that the reader stepped over (one cell, or the rest of one
    // worksheet); reading goes on.
    virtual void fault(const Error&) {}

    // A sink that asks only whether some cell answers, and for nothing that
    // depends on the used range, may have a worksheet's cells as they are
    // stored, before the reader has seen the sheet through: read in one
    // pass, where a first pass for the range and the order would read every
    // record twice. beginSheet then has an empty range. Cells still come row
    // by row, left to right, and never twice: should the sheet turn out to
    // hold a cell out of that order (or to be a dialog sheet), even after the
    // sink answered Stop, the reader calls sheetWithdrawn() and hands the
    // sheet over again as for any sink. The sink then forgets all that the
    // sheet's cells and faults told it since its beginSheet.
    virtual bool takesCellsAsStored() const { return false; }
    virtual void sheetWithdrawn() {}
};

}  // namespace sorvanek::xls
