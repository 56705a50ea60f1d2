/*
 * Walks a worksheet part's records once and turns cell records into visitor calls. parseSheetCells
 * keeps the running row and the next column between records, since a cell does not carry its row
 * and a short cell not even its column. It reads the cell's header and passes the same cursor on
 * to readValue, which takes up the body right after it. A failed cursor marks a record as too
 * short; such records are counted and the walk goes on.
 */
#include "xls/xlsb/sheet_cells.h"

#include "sorvanek/xls/cell.h"
#include "xls/byte_cursor.h"
#include "xls/rk_number.h"
#include "xls/xlsb/record_stream.h"
#include "xls/xlsb/record_types.h"
#include "xls/xlsb/wide_string.h"

namespace sorvanek::xls::xlsb {
namespace {

constexpr std::uint32_t kMaxCol = kGridColumns;

// This range test and the next rely on the plain, formula and short types being numbered 1 to 18
// without a gap; rich text, 62, stands apart.
bool isShortCell(std::uint16_t type) { return type >= record::kShortBlank && type <= record::kShortSharedString; }

bool isCell(std::uint16_t type) {
    return (type >= record::kCellBlank && type <= record::kShortSharedString) || type == record::kCellRichString;
}

// The value after the cell's header; false when the record is too short.
bool readValue(std::uint16_t type, ByteCursor& c, const WorkbookContext& context, std::string& text, Cell& cell,
               bool& present) {
    // The result and `present` answer different questions: false means a record cut short, while
    // true with `present` unset is a well-formed cell with nothing to show, such as a blank.
    present = false;
    switch (type) {
        case record::kCellBlank:
        case record::kShortBlank: return true;
        case record::kCellRk:
        case record::kShortRk:
            cell.kind = CellKind::Number;
            cell.number = rkValue(c.u32());
            present = c.ok();
            return c.ok();
        case record::kCellReal:
        case record::kShortReal:
        case record::kFormulaNumber:
            cell.kind = CellKind::Number;
            cell.number = c.f64();
            present = c.ok();
            return c.ok();
        case record::kCellError:
        case record::kShortError:
        case record::kFormulaError:
            cell.kind = CellKind::Error;
            cell.errorCode = c.u8();
            present = c.ok() && !errorValueText(cell.errorCode).empty();
            return c.ok();
        case record::kCellBool:
        case record::kShortBool:
        case record::kFormulaBool:
            cell.kind = CellKind::Boolean;
            cell.boolean = c.u8() != 0;
            present = c.ok();
            return c.ok();
        case record::kCellString:
        case record::kShortString:
        case record::kFormulaString:
        case record::kCellRichString: {
            text.clear();
            const bool read =
                type == record::kCellRichString ? readRichString(c, text) : readWideString(c, text);
            cell.text = text;
            present = read && !text.empty();
            return read;
        }
        case record::kCellSharedString:
        case record::kShortSharedString: {
            const std::uint32_t index = c.u32();
            if (!c.ok()) return false;
            const SharedStrings& strings = *context.strings;
            // An index past the table gives an empty cell, not a short record: with 3 strings,
            // index 3 ends here with `present` unset.
            if (index < strings.size()) {
                cell.text = strings.item(index);
                cell.sharedString = index;
                present = !cell.text.empty();
            }
            return true;
        }
        default: return true;
    }
}

}  // namespace

std::optional<std::string> parseSheetCells(std::span<const std::uint8_t> part, const WorkbookContext& context,
                                           CellVisitor& visitor) {
    RecordStream records(part);
    bool inSheetData = false;
    bool rowRead = false;
    std::uint32_t row = 0;
    std::uint32_t nextCol = 0;
    std::size_t shortRecords = 0;
    std::size_t firstShort = 0;
    std::string text;
    while (const std::optional<Record> rec = records.next()) {
        const std::uint16_t type = rec->type;
        if (type == record::kBeginSheetData || type == record::kEndSheetData) {
            inSheetData = type == record::kBeginSheetData;
            continue;
        }
        if (!inSheetData || (type != record::kRowHeader && !isCell(type))) continue;
        ByteCursor c(rec->body);
        if (type == record::kRowHeader) {
            row = c.u32();
            // After a row header cut short, cells are still decoded to keep the column count, but
            // not visited until a good header comes.
            rowRead = c.ok();
            nextCol = 0;
        } else {
            const std::uint32_t col = isShortCell(type) ? nextCol : c.u32();
            // Only the low 24 bits are the style: 0x01000005 gives 5.
            const std::uint32_t style = c.u32() & 0xFFFFFF;
            Cell cell;
            bool present = false;
            if (c.ok() && readValue(type, c, context, text, cell, present)) {
                // Capped, because a stored column of 0xFFFFFFFF plus 1 would wrap to 0 and put a
                // short cell after it in the first column.
                nextCol = col < kMaxCol ? col + 1 : kMaxCol;
                // A place past the grid goes on, for the sheet to leave out and say so.
                if (!rowRead) continue;
                if (present && cell.kind == CellKind::Number && style < context.dateStyles->size() &&
                    (*context.dateStyles)[style]) {
                    cell.kind = CellKind::Date;
                }
                cell.date1904 = context.date1904;
                cell.row = row;
                cell.col = col;
                // A stop asked for by the visitor is no fault, so short records met so far go
                // unreported.
                if (visitor.visit(row, col, present ? &cell : nullptr) == Flow::Stop) return std::nullopt;
                continue;
            }
        }
        // readValue fails only with a failed cursor, so this test catches a short row header, cell
        // header and value alike.
        if (!c.ok()) {
            if (shortRecords++ == 0) firstShort = rec->offset;
            if (type == record::kRowHeader) rowRead = false;
        }
    }
    if (records.fault()) return records.fault();
    if (shortRecords > 0)
        return std::to_string(shortRecords) + " cell record" + (shortRecords == 1 ? "" : "s") +
               " too short for " + (shortRecords == 1 ? "its" : "their") + " type, the first at byte " +
               std::to_string(firstShort);
    return std::nullopt;
}

}  // namespace sorvanek::xls::xlsb
