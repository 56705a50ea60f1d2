#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace sorvanek::xls {

enum class CellKind : std::uint8_t { Text, Number, Date, Boolean, Error };

// A set of kinds of value, one bit each.
using CellKinds = std::uint8_t;
constexpr CellKinds kindBit(CellKind kind) { return static_cast<CellKinds>(1u << static_cast<unsigned>(kind)); }
inline constexpr CellKinds kAllCellKinds = kindBit(CellKind::Text) | kindBit(CellKind::Number) |
                                           kindBit(CellKind::Date) | kindBit(CellKind::Boolean) |
                                           kindBit(CellKind::Error);

inline constexpr std::uint32_t kNoSharedString = std::numeric_limits<std::uint32_t>::max();

// One stored cell that holds a value, as the reader hands it to a sink. The
// views point into the reader's buffers and are valid only during the call.
struct Cell {
    std::uint32_t row = 0;  // 0-based, in the sheet
    std::uint32_t col = 0;  // 0-based, in the sheet
    CellKind kind = CellKind::Text;
    std::string_view text;                       // Text: UTF-8, never empty
    double number = 0;                           // Number and Date: the stored value
    bool boolean = false;                        // Boolean
    std::uint8_t errorCode = 0;                  // Error: the BIFF error code (0x07 = #DIV/0!, ...)
    bool date1904 = false;                       // Date: the workbook's date system
    std::uint32_t sharedString = kNoSharedString;  // Text from the shared-string table: its index
};

// The cell's value as text, by the platform's rules: numbers as %.15G,
// dates as y/m/d [h:mm:ss], booleans True/False, errors #N/A and friends.
// Appends to `out` (which is not cleared).
void appendCellText(const Cell& cell, std::string& out);
std::string cellText(const Cell& cell);

// The text of a BIFF error code ("#DIV/0!" for 0x07, ...); empty for a code
// that names no error value (the reader never hands such a cell on).
std::string_view errorValueText(std::uint8_t errorCode);

// What a value's text looks like, for a caller that would rather not write
// it out: whether a number is written as an integer (digits alone, after a
// minus sign for a negative value: zero, and integers below 10^15), and
// whether a date serial is written as a date rather than as a number.
bool isWrittenAsInteger(double value);
bool namesDate(double serial, bool date1904);

}  // namespace sorvanek::xls
