#include "xls/cell_decoder.h"

#include <bit>
#include <cmath>
#include <span>

#include "xls/biff_opcodes.h"
#include "xls/continued_record.h"
#include "xls/record_context.h"

namespace sorvanek::xls {

namespace {

// The largest value of the six-bit XF field in a BIFF2 cell, meaning that the real index came in
// an earlier IXFE record.
constexpr std::uint8_t kBiff2XfFromIxfe = 63;
constexpr std::size_t kMulRkEntrySize = 6;  // XF index and RK value
constexpr std::size_t kLastColumn = 0xFFFF;

// RK: a number in 30 bits, either an integer or the high bits of a double,
// possibly to be divided by 100.
double rkValue(std::uint32_t rk) {
    double value = 0;
    // Bit 1 selects the integer form and bit 0 the division: 0xC0E7 has both set, its upper 30
    // bits are 12345, and the result is 123.45. The cast to a signed type comes before the shift
    // so that negative integers keep their sign.
    if (rk & 0x02) {
        value = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        // The flag bits are masked off and the rest becomes the upper half of the double, the
        // lower half being zero: 0x3FF00000 gives 1.0.
        value = std::bit_cast<double>(static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32);
    }
    return (rk & 0x01) ? value / 100 : value;
}

bool isFormulaHolder(std::uint16_t code) {
    // Records that may stand between a FORMULA and its STRING result.
    return code == opcode::kSharedFormula || code == opcode::kArray || code == opcode::kTable;
}

std::string hex2(std::uint8_t value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    return std::string("0x") + digits[value >> 4] + digits[value & 0x0F];
}

}  // namespace

CellDecoder::CellDecoder(WorkbookGlobals& globals, std::string where, CellSink& faults)
    : globals_(globals), where_(std::move(where)), faults_(faults) {}

// The message names the place, then the record in current_ if there is one, then the damage.
// current_ must be null or point at a live record here.
void CellDecoder::fault(std::string what) {
    std::string context = where_;
    if (current_ != nullptr) context += ", " + describeRecord(current_->opcode, current_->offset);
    faults_.fault(makeError(ErrorKind::Damaged, context + ": " + what));
}

bool CellDecoder::readPosition(ByteCursor& cursor, bool biff2Attributes, Position& position) {
    position.row = cursor.u16();
    position.col = cursor.u16();
    if (biff2Attributes) {
        const std::uint8_t xf = cursor.u8() & 0x3F;
        cursor.skip(2);
        position.xf = xf == kBiff2XfFromIxfe ? biff2Xf_ : xf;
    } else {
        position.xf = cursor.u16();
    }
    return cursor.ok();
}

Flow CellDecoder::number(const Position& at, double value, CellSink& cells) {
    if (!std::isfinite(value)) {
        fault("number is not finite");
        return Flow::Continue;
    }
    Cell cell;
    cell.row = at.row;
    cell.col = at.col;
    cell.kind = globals_.formats.isDate(at.xf) ? CellKind::Date : CellKind::Number;
    cell.number = value;
    cell.date1904 = globals_.date1904;
    return cells.cell(cell);
}

Flow CellDecoder::text(const Position& at, CellSink& cells) {
    if (text_.empty()) return Flow::Continue;  // an empty string is no value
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
    // No finite number is lost to this marker: a double whose top 16 bits are all ones is a NaN.
    if (result[6] != 0xFF || result[7] != 0xFF) return number(at, loadLEDouble(result.data()), cells);
    switch (result[0]) {
        case 0:
            // The cell's position is kept until the STRING record arrives, since that record does
            // not supply one to stringResult.
            awaitingString_ = true;
            stringFor_ = at;
            return Flow::Continue;
        // For booleans and errors the value is in the third byte of the result.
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
    awaitingString_ = false;
    text_.clear();
    if (record.opcode == opcode::kString && globals_.biffVersion >= 8) {
        collectContinued(record, records, fragments_);
        FragmentCursor cursor(fragments_);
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

bool CellDecoder::read8BitText(ByteCursor& cursor, std::size_t lengthBytes) {
    // A length that does not fit reads as zero, and the cursor stays failed, so the one check of
    // ok() below covers both the length and the characters.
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
        // The string has to lie within this record's body: the cursor gets this one fragment and
        // no record reader, unlike the one in stringResult.
        const Fragment body = cursor.rest();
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
    ByteCursor cursor(record.body);
    Position at;
    at.row = cursor.u16();
    const std::uint16_t firstCol = cursor.u16();
    // The entries fill the body between the first and last column fields.
    const std::size_t entryBytes = record.body.size() >= 6 ? record.body.size() - 6 : 0;
    if (!cursor.ok() || entryBytes == 0 || entryBytes % kMulRkEntrySize != 0) {
        fault("MULRK record of a wrong size");
        return Flow::Continue;
    }
    std::size_t count = entryBytes / kMulRkEntrySize;
    if (firstCol + count - 1 > kLastColumn) {
        fault("MULRK record runs past the last column");
        count = kLastColumn - firstCol + 1;
    }
    for (std::size_t i = 0; i < count; ++i) {
        at.col = static_cast<std::uint16_t>(firstCol + i);
        at.xf = cursor.u16();
        const std::uint32_t rk = cursor.u32();
        if (number(at, rkValue(rk), cells) == Flow::Stop) return Flow::Stop;
    }
    return Flow::Continue;
}

Flow CellDecoder::onRecord(const Record& record, RecordReader& records, CellSink& cells) {
    current_ = &record;
    const std::uint16_t code = record.opcode;
    if (awaitingString_ && code != opcode::kString && code != opcode::kString2 && !isFormulaHolder(code)) {
        awaitingString_ = false;
        fault("formula has no STRING record for its text result");
    }

    ByteCursor cursor(record.body);
    Position at;
    switch (code) {
        case opcode::kIxfe2: {
            const std::uint16_t xf = cursor.u16();
            if (cursor.ok()) biff2Xf_ = xf;
            return Flow::Continue;
        }
        case opcode::kInteger2: {
            const bool ok = readPosition(cursor, true, at);
            const std::uint16_t value = cursor.u16();
            if (!ok || !cursor.ok()) break;
            return number(at, value, cells);
        }
        case opcode::kNumber2:
        case opcode::kNumber: {
            const bool ok = readPosition(cursor, code == opcode::kNumber2, at);
            const double value = cursor.f64();
            if (!ok || !cursor.ok()) break;
            return number(at, value, cells);
        }
        case opcode::kRk: {
            const bool ok = readPosition(cursor, false, at);
            const std::uint32_t rk = cursor.u32();
            if (!ok || !cursor.ok()) break;
            return number(at, rkValue(rk), cells);
        }
        case opcode::kMulRk: return mulRk(record, cells);
        case opcode::kLabel2:
        case opcode::kLabel:
        case opcode::kRString: return label(record, cells);
        case opcode::kLabelSst: {
            const bool ok = readPosition(cursor, false, at);
            const std::uint32_t index = cursor.u32();
            if (!ok || !cursor.ok()) break;
            if (index >= globals_.sharedStrings.size()) {
                fault("string index " + std::to_string(index) + " out of range (the table holds " +
                      std::to_string(globals_.sharedStrings.size()) + ")");
                return Flow::Continue;
            }
            const std::string_view shared = globals_.sharedStrings.at(index);
            if (shared.empty()) return Flow::Continue;
            Cell cell;
            cell.row = at.row;
            cell.col = at.col;
            cell.text = shared;
            cell.sharedString = index;
            return cells.cell(cell);
        }
        case opcode::kBoolErr2:
        case opcode::kBoolErr: {
            const bool ok = readPosition(cursor, code == opcode::kBoolErr2, at);
            const std::uint8_t value = cursor.u8();
            const std::uint8_t isError = cursor.u8();
            if (!ok || !cursor.ok()) break;
            return boolOrError(at, value, isError != 0, cells);
        }
        case opcode::kFormula2:
        case opcode::kFormula3:
        case opcode::kFormula4: {
            const bool biff2 = code == opcode::kFormula2 && globals_.biffVersion == 2;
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

// Call after the sheet's last record: a formula at the very end has no later record that would
// make onRecord notice its missing text.
void CellDecoder::finish() {
    if (!awaitingString_) return;
    awaitingString_ = false;
    // Cleared so that the message gives the place alone; the last record passed to onRecord may no
    // longer exist.
    current_ = nullptr;
    fault("the last formula has no STRING record for its text result");
}

}  // namespace sorvanek::xls
