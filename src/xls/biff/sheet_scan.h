#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "sorvanek/xls/cell_sink.h"
#include "xls/biff/biff_opcodes.h"
#include "xls/byte_cursor.h"
#include "xls/biff/record_reader.h"
#include "xls/biff/sheet_records.h"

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
// Inline, as every pass over a sheet asks it of every record.
inline bool cellSpan(const Record& record, CellSpan& span) {
    const auto& body = record.body;
    std::size_t entrySize = 0;
    switch (record.opcode) {
        case opcode::kBlank2: case opcode::kInteger2: case opcode::kNumber2: case opcode::kLabel2:
        case opcode::kBoolErr2: case opcode::kFormula2: case opcode::kBlank: case opcode::kNumber:
        case opcode::kLabel: case opcode::kBoolErr: case opcode::kFormula3: case opcode::kFormula4:
        case opcode::kRk: case opcode::kRString: case opcode::kLabelSst:
            if (body.size() < 4) return false;
            span.row = loadLE16(body.data());
            span.firstCol = span.lastCol = loadLE16(body.data() + 2);
            return true;
        case opcode::kMulRk: entrySize = 6; break;
        case opcode::kMulBlank: entrySize = 2; break;
        default: return false;
    }
    // Row, first column, entries, last column: the entries' count is what
    // the body holds, whatever the last-column field says.
    if (body.size() < 4 + entrySize + 2) return false;
    const std::size_t count = (body.size() - 6) / entrySize;
    span.row = loadLE16(body.data());
    span.firstCol = loadLE16(body.data() + 2);
    // Columns are 16-bit: the decoder drops entries beyond the last one.
    span.lastCol = static_cast<std::uint32_t>(std::min<std::size_t>(span.firstCol + count - 1, 0xFFFF));
    return true;
}

// What scanSheet gathers from each record of the sheet in turn, so that a
// pass that decodes the records as it goes can gather it too.
class SheetScanner {
public:
    explicit SheetScanner(int biffVersion) : biffVersion_(biffVersion) {}

    void take(const Record& record) {
        CellSpan span;
        // Cells first: nearly every record of a sheet is one.
        if (cellSpan(record, span)) {
            any_ = true;
            ++scan_.cellRecords;
            firstRow_ = std::min(firstRow_, span.row);
            lastRow_ = std::max(lastRow_, span.row);
            firstCol_ = std::min(firstCol_, span.firstCol);
            lastCol_ = std::max(lastCol_, span.lastCol);
            const std::uint64_t key = (std::uint64_t{span.row} << 32) | span.firstCol;
            if (key < previousEnd_) scan_.inOrder = false;
            previousEnd_ = ((std::uint64_t{span.row} << 32) | span.lastCol) + 1;
        } else if (record.opcode == opcode::kWsBool && biffVersion_ >= 5 && !record.body.empty()) {
            scan_.dialog = (record.body[0] & kDialogSheet) != 0;
        }
    }
    // Every cell so far row by row, left to right, and none twice.
    bool inOrder() const { return scan_.inOrder; }
    bool dialog() const { return scan_.dialog; }
    // The scan of the records taken, `records` being the walk that ended.
    SheetScan finish(const SheetRecords& records);

private:
    static constexpr std::uint8_t kDialogSheet = 0x10;  // WSBOOL, first byte

    int biffVersion_;
    SheetScan scan_;
    std::uint32_t firstRow_ = UINT32_MAX, lastRow_ = 0, firstCol_ = UINT32_MAX, lastCol_ = 0;
    std::uint64_t previousEnd_ = 0;  // (row, column) key just after the last cell seen
    bool any_ = false;
};

// Scans the substream whose BOF record ends at `bodyStart`, up to its EOF.
// Cells are read for their position only, from every record that stores a
// cell (blank ones included); DIMENSIONS is not trusted.
SheetScan scanSheet(std::span<const std::uint8_t> stream, std::size_t bodyStart, int biffVersion);

}  // namespace sorvanek::xls
