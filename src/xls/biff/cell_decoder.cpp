/*
 * Turns worksheet records into cells, one record at a time. onRecord picks the layout by opcode,
 * and number, text and boolOrError build the cell, drop kinds that are not wanted and return the
 * sink's Flow. Damage goes to the separate fault sink, and decoding goes on with the next record.
 * State lasts between records: the last IXFE index, and a formula whose text result comes in a
 * later STRING record, so records must arrive in stream order or through onRecordColumns, which
 * brings the missing state along. After the last record, finish reports a formula still waiting.
 */
#include "xls/biff/cell_decoder.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "xls/biff/biff_opcodes.h"
#include "xls/biff/continued_record.h"
#include "xls/record_context.h"
#include "xls/rk_number.h"

namespace sorvanek::xls {

namespace {

constexpr std::uint8_t kBiff2XfFromIxfe = 63;
constexpr std::size_t kMulRkEntrySize = 6;  // XF index and RK value
constexpr std::size_t kLastColumn = 0xFFFF;

bool isFormulaHolder(std::uint16_t code) {
    // Records that may stand between a FORMULA and its STRING result.
    return code == opcode::kSharedFormula || code == opcode::kArray || code == opcode::kTable;
}

// The high four bits give the first digit and the low four the second: 42 is 2 and 10, so "0x2A".
std::string hex2(std::uint8_t value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[value >> 4] + digits[value & 0x0F];
}

}  // namespace

// The globals and the fault sink are held by reference and must outlive the decoder. Faults go to
// this sink even when a call sends its cells to another.
CellDecoder::CellDecoder(WorkbookGlobals& globals, std::string where, CellSink& faults)
    : globals_(globals), where_(std::move(where)), faults_(faults) {}

// With a current record the context names the sheet and that record; with none it names the sheet
// alone.
void CellDecoder::fault(std::string what) {
    std::string context = where_;
    if (current_ != nullptr) context += ", " + describeRecord(current_->opcode, current_->offset);
    faults_.fault(makeError(ErrorKind::Damaged, context + ": " + what));
}

// Checks no size itself: the caller must have made sure that the body holds positionSize bytes.
CellDecoder::Position CellDecoder::positionAt(const std::uint8_t* body, bool biff2Attributes) const {
    Position position;
    position.row = loadLE16(body);
    position.col = loadLE16(body + 2);
    if (biff2Attributes) {
        // Only the low six bits of the first attribute byte are the XF index: 0x45 gives 5, while
        // 0x7F gives 63, which stands for the index the last IXFE record set.
        const std::uint8_t xf = body[4] & 0x3F;
        position.xf = xf == kBiff2XfFromIxfe ? biff2Xf_ : xf;
    } else {
        position.xf = loadLE16(body + 4);
    }
    return position;
}

// On a short body `position` is left as it was and the cursor stays failed; the caller reports the
// fault.
bool CellDecoder::readPosition(ByteCursor& cursor, bool biff2Attributes, Position& position) {
    const std::span<const std::uint8_t> bytes = cursor.bytes(positionSize(biff2Attributes));
    if (!cursor.ok()) return false;
    position = positionAt(bytes.data(), biff2Attributes);
    return true;
}

Flow CellDecoder::number(const Position& at, double value, CellSink& cells) {
    // Tested before the wanted kinds, so a damaged number is reported even when numbers are not
    // asked for.
    if (!std::isfinite(value)) {
        fault("number is not finite");
        return Flow::Continue;
    }
    // The record itself does not tell a date from a number; only the format behind its XF index
    // does.
    const CellKind kind = globals_.formats.isDate(at.xf) ? CellKind::Date : CellKind::Number;
    if ((wanted_ & kindBit(kind)) == 0) return Flow::Continue;
    Cell cell;
    cell.row = at.row;
    cell.col = at.col;
    cell.kind = kind;
    cell.number = value;
    cell.date1904 = globals_.date1904;
    return cells.cell(cell);
}

Flow CellDecoder::text(const Position& at, CellSink& cells) {
    if (text_.empty()) return Flow::Continue;  // an empty string is no value
    if ((wanted_ & kindBit(CellKind::Text)) == 0) return Flow::Continue;
    Cell cell;
    cell.row = at.row;
    cell.col = at.col;
    cell.text = text_;
    return cells.cell(cell);
}

Flow CellDecoder::boolOrError(const Position& at, std::uint8_t value, bool isError, CellSink& cells) {
    Cell cell;
    cell.row = at.row;
    cell.col = at.col;
    if (isError) {
        // A code without a text is damage and gives no cell, whether or not errors are wanted.
        if (errorValueText(value).empty()) {
            fault("unknown error code " + hex2(value));
            return Flow::Continue;
        }
        cell.kind = CellKind::Error;
        cell.errorCode = value;
    } else {
        cell.kind = CellKind::Boolean;
        cell.boolean = value != 0;
    }
    if ((wanted_ & kindBit(cell.kind)) == 0) return Flow::Continue;
    return cells.cell(cell);
}

// The cached result: a double, or, when its top two bytes are 0xFFFF, a
// type in its first byte: 0 string (in the STRING record that follows),
// 1 boolean, 2 error, 3 empty string.
Flow CellDecoder::formula(const Position& at, ByteCursor& cursor, CellSink& cells) {
    const std::span<const std::uint8_t> result = cursor.bytes(8);
    if (!cursor.ok()) {
        fault("short FORMULA record");
        return Flow::Continue;
    }
    // Bytes 6 and 7 are the top of a little-endian double. With both 0xFF the exponent is all
    // ones, which no finite number has, so the mark cannot hide a real result.
    if (result[6] != 0xFF || result[7] != 0xFF) return number(at, loadLEDouble(result.data()), cells);
    switch (result[0]) {
        case 0:
            // No cell yet: the position is kept until the STRING record brings the text, since
            // that record carries no row or column of its own.
            awaitingString_ = true;
            stringFor_ = at;
            return Flow::Continue;
        case 1: return boolOrError(at, result[2], false, cells);
        case 2: return boolOrError(at, result[2], true, cells);
        case 3: return Flow::Continue;
        default:
            fault("unknown formula result type " + hex2(result[0]));
            return Flow::Continue;
    }
}

Flow CellDecoder::stringResult(const Record& record, RecordReader& records, CellSink& cells) {
    if (!awaitingString_) return Flow::Continue;  // a STRING with no formula before it belongs to no cell
    // Cleared before the text is read, so that a short STRING gives one fault and the formula is
    // not reported again as having none.
    awaitingString_ = false;
    text_.clear();
    if (record.opcode == opcode::kString && globals_.biffVersion >= 8) {
        // This cursor is given `records` as well, so the text may run on past the body; the 8-bit
        // layouts below are read from the body alone.
        FragmentCursor cursor(record, records);
        if (!cursor.readUnicodeString(text_)) {
            fault("short STRING record");
            return Flow::Continue;
        }
        return text(stringFor_, cells);
    }
    ByteCursor cursor(record.body);
    if (!read8BitText(cursor, record.opcode == opcode::kString2 ? 1 : 2)) {
        fault("short STRING record");
        return Flow::Continue;
    }
    return text(stringFor_, cells);
}

// The length field takes one byte in the BIFF2 records and two in later ones. One check after both
// reads covers a missing length and missing characters, and on failure text_ is untouched.
bool CellDecoder::read8BitText(ByteCursor& cursor, std::size_t lengthBytes) {
    const std::size_t length = lengthBytes == 1 ? cursor.u8() : cursor.u16();
    const std::span<const std::uint8_t> bytes = cursor.bytes(length);
    if (!cursor.ok()) return false;
    text_.clear();
    globals_.text.appendUtf8(bytes.data(), bytes.size(), text_);
    return true;
}

Flow CellDecoder::label(const Record& record, CellSink& cells) {
    ByteCursor cursor(record.body);
    Position at;
    const bool biff2 = record.opcode == opcode::kLabel2;
    if (!readPosition(cursor, biff2, at)) {
        fault("short text cell record");
        return Flow::Continue;
    }
    if (!biff2 && globals_.biffVersion >= 8) {
        text_.clear();
        const Fragment body = cursor.rest();
        // The string is read from what is left of this body as a single fragment, so a text cell
        // never takes records after its own.
        FragmentCursor strings(std::span<const Fragment>(&body, 1));
        if (!strings.readUnicodeString(text_)) {
            fault("short text cell record");
            return Flow::Continue;
        }
        return text(at, cells);
    }
    if (!read8BitText(cursor, biff2 ? 1 : 2)) {
        fault("short text cell record");
        return Flow::Continue;
    }
    return text(at, cells);
}

Flow CellDecoder::mulRk(const Record& record, CellSink& cells) {
    // Row, first column, the entries, last column; the entries fill the
    // body between the first and last column fields.
    const std::size_t entryBytes = record.body.size() >= 6 ? record.body.size() - 6 : 0;
    // Three entries make a body of 6 + 3 * 6 = 24 bytes, leaving 18 here. A remainder means the
    // fields cannot be told apart, so no cell is taken from the record.
    if (entryBytes == 0 || entryBytes % kMulRkEntrySize != 0) {
        fault("MULRK record of a wrong size");
        return Flow::Continue;
    }
    const std::uint8_t* const body = record.body.data();
    Position at;
    at.row = loadLE16(body);
    const std::uint16_t firstCol = loadLE16(body + 2);
    std::size_t count = entryBytes / kMulRkEntrySize;
    // From column 65534, three entries would end at 65536. The count is cut to 65535 - 65534 + 1 =
    // 2, as a third column number would wrap to 0 in 16 bits.
    const bool pastLastColumn = firstCol + count - 1 > kLastColumn;
    if (pastLastColumn) count = kLastColumn - firstCol + 1;
    // Only the columns asked for, when the cells are being sorted anew; the
    // fault goes with the part that holds the record's end.
    const std::size_t from = onlyFirstCol_ > firstCol ? onlyFirstCol_ - firstCol : 0;
    // With first column 10, five entries and columns 12 to 13 asked for, `from` is 2 and `to` is
    // 4. A last column before the first gives 0, because the subtraction would wrap to a huge
    // unsigned value; when `from` is not below `to` the loop does not run.
    const std::size_t to = onlyLastCol_ < firstCol ? 0 : std::min<std::size_t>(count, onlyLastCol_ - firstCol + 1u);
    if (pastLastColumn && to == count) fault("MULRK record runs past the last column");
    const std::uint8_t* entry = body + 4 + from * kMulRkEntrySize;
    for (std::size_t i = from; i < to; ++i, entry += kMulRkEntrySize) {
        at.col = static_cast<std::uint16_t>(firstCol + i);
        at.xf = loadLE16(entry);
        if (number(at, rkValue(loadLE32(entry + 2)), cells) == Flow::Stop) return Flow::Stop;
    }
    return Flow::Continue;
}

Flow CellDecoder::onRecord(const Record& record, RecordReader& records, CellSink& cells) {
    current_ = &record;
    const std::uint16_t code = record.opcode;
    // Any other record ends the wait, even one that is otherwise ignored here. The fault names
    // that record, which is then decoded as usual.
    if (awaitingString_ && code != opcode::kString && code != opcode::kString2 && !isFormulaHolder(code)) {
        awaitingString_ = false;
        fault("formula has no STRING record for its text result");
    }

    // The fixed-size cells are read straight from the body once its size
    // is known to hold them: they are nearly every record of a sheet.
    const std::uint8_t* const body = record.body.data();
    const std::size_t size = record.body.size();
    switch (code) {
        case opcode::kLabelSst: {
            // A break anywhere in this switch leads to the "short cell record" fault below it; the
            // cases that report their own fault, or have none, return instead.
            if (size < positionSize(false) + 4) break;
            const std::uint32_t index = loadLE32(body + positionSize(false));
            if (index >= globals_.sharedStrings.size()) {
                fault("string index " + std::to_string(index) + " out of range (the table holds " +
                      std::to_string(globals_.sharedStrings.size()) + ")");
                return Flow::Continue;
            }
            const std::string_view shared = globals_.sharedStrings.at(index);
            // An empty shared string is no value, as in text(), but an index out of range has been
            // reported by now whatever kinds are wanted.
            if (shared.empty() || (wanted_ & kindBit(CellKind::Text)) == 0) return Flow::Continue;
            const Position at = positionAt(body, false);
            Cell cell;
            cell.row = at.row;
            cell.col = at.col;
            cell.text = shared;
            cell.sharedString = index;
            return cells.cell(cell);
        }
        case opcode::kRk: {
            if (size < positionSize(false) + 4) break;
            return number(positionAt(body, false), rkValue(loadLE32(body + positionSize(false))), cells);
        }
        case opcode::kNumber2:
        case opcode::kNumber: {
            const bool biff2 = code == opcode::kNumber2;
            // BIFF2 needs 7 + 8 = 15 bytes, later versions 6 + 8 = 14.
            if (size < positionSize(biff2) + 8) break;
            return number(positionAt(body, biff2), loadLEDouble(body + positionSize(biff2)), cells);
        }
        case opcode::kMulRk: return mulRk(record, cells);
        case opcode::kBoolErr2:
        case opcode::kBoolErr: {
            const bool biff2 = code == opcode::kBoolErr2;
            if (size < positionSize(biff2) + 2) break;
            const std::uint8_t* const value = body + positionSize(biff2);
            // The first byte is the value; the second tells whether it is an error code or a
            // boolean.
            return boolOrError(positionAt(body, biff2), value[0], value[1] != 0, cells);
        }
        case opcode::kInteger2: {
            if (size < positionSize(true) + 2) break;
            return number(positionAt(body, true), loadLE16(body + positionSize(true)), cells);
        }
        case opcode::kIxfe2: {
            // The index stays in force until another IXFE replaces it; a record too short to hold
            // one changes nothing.
            if (size >= 2) biff2Xf_ = loadLE16(body);
            return Flow::Continue;
        }
        case opcode::kLabel2:
        case opcode::kLabel:
        case opcode::kRString: return label(record, cells);
        case opcode::kFormula2:
        case opcode::kFormula3:
        case opcode::kFormula4: {
            // BIFF5 and BIFF8 use the BIFF2 opcode again with the later layout, so the version
            // must decide. Read with seven position bytes instead of six, their result would start
            // one byte late.
            const bool biff2 = code == opcode::kFormula2 && globals_.biffVersion == 2;
            ByteCursor cursor(record.body);
            Position at;
            if (!readPosition(cursor, biff2, at)) break;
            return formula(at, cursor, cells);
        }
        case opcode::kString2:
        case opcode::kString: return stringResult(record, records, cells);
        default: return Flow::Continue;
    }
    fault("short cell record");
    return Flow::Continue;
}

Flow CellDecoder::onRecordColumns(const Record& record, RecordReader& records, CellSink& cells,
                                  std::uint16_t firstCol, std::uint16_t lastCol, std::uint16_t biff2Xf) {
    // Only mulRk looks at these limits; a record of a single cell gives its cell whatever they
    // are.
    onlyFirstCol_ = firstCol;
    onlyLastCol_ = lastCol;
    biff2Xf_ = biff2Xf;
    const Flow flow = onRecord(record, records, cells);
    // Back to the full range, or a later onRecord would drop columns of its MULRK records.
    onlyFirstCol_ = 0;
    onlyLastCol_ = static_cast<std::uint16_t>(kLastColumn);
    if (flow == Flow::Stop) return flow;
    return stringAfter(records, cells);
}

// The STRING record of a formula's text result follows the FORMULA, past
// any SHRFMLA, ARRAY or TABLE record; any other record ends the search.
Flow CellDecoder::stringAfter(RecordReader& records, CellSink& cells) {
    Record record;
    while (awaitingString_ && records.next(record)) {
        current_ = &record;
        if (record.opcode == opcode::kString || record.opcode == opcode::kString2) {
            return stringResult(record, records, cells);
        }
        if (!isFormulaHolder(record.opcode)) break;
    }
    // Reached when another record ended the search or the records ran out. The wait is closed here
    // so that the next record decoded does not report this formula again.
    if (awaitingString_) {
        awaitingString_ = false;
        fault("formula has no STRING record for its text result");
    }
    current_ = nullptr;
    return Flow::Continue;
}

void CellDecoder::finish() {
    if (!awaitingString_) return;
    awaitingString_ = false;
    // No record is to blame at the end of the sheet, so the fault names the sheet alone.
    current_ = nullptr;
    fault("the last formula has no STRING record for its text result");
}

}  // namespace sorvanek::xls
