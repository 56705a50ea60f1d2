#include "xls/biff/sheet_scan.h"

#include <algorithm>
#include <cstdint>

#include "xls/biff/biff_opcodes.h"
#include "xls/byte_cursor.h"
#include "xls/biff/sheet_records.h"

namespace sorvanek::xls {

namespace {

constexpr std::uint8_t kDialogSheet = 0x10;  // WSBOOL, first byte

}  // namespace

bool cellSpan(const Record& record, CellSpan& span) {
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

SheetScan scanSheet(std::span<const std::uint8_t> stream, std::size_t bodyStart, int biffVersion) {
    SheetScan scan;
    SheetRecords records(stream, bodyStart);
    std::uint32_t firstRow = UINT32_MAX, lastRow = 0, firstCol = UINT32_MAX, lastCol = 0;
    std::uint64_t previousEnd = 0;  // (row, column) key just after the last cell seen
    bool any = false;
    Record record;
    CellSpan span;
    // Cells first: nearly every record of a sheet is one.
    while (records.next(record)) {
        if (cellSpan(record, span)) {
            any = true;
            ++scan.cellRecords;
            firstRow = std::min(firstRow, span.row);
            lastRow = std::max(lastRow, span.row);
            firstCol = std::min(firstCol, span.firstCol);
            lastCol = std::max(lastCol, span.lastCol);
            const std::uint64_t key = (std::uint64_t{span.row} << 32) | span.firstCol;
            if (key < previousEnd) scan.inOrder = false;
            previousEnd = ((std::uint64_t{span.row} << 32) | span.lastCol) + 1;
        } else if (record.opcode == opcode::kWsBool && biffVersion >= 5 && !record.body.empty()) {
            scan.dialog = (record.body[0] & kDialogSheet) != 0;
        }
    }
    scan.complete = records.endedAtEof();
    scan.end = records.position();
    if (any) {
        scan.range.firstRow = firstRow;
        scan.range.firstCol = firstCol;
        scan.range.rowCount = lastRow - firstRow + 1;
        scan.range.colCount = lastCol - firstCol + 1;
    }
    return scan;
}

}  // namespace sorvanek::xls
