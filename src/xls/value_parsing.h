#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace sorvanek::xls {

// A number as XML formats store it ("42", "-1.5E-07", " 3 "), in the C
// locale; nothing when the text is no number.
std::optional<double> parseNumber(std::string_view text);

// The date serial of an ISO 8601 date or date and time ("2024-02-29",
// "2023-12-31T23:59:59.5", a trailing "Z" or offset ignored) in the 1900 or
// 1904 system, the way the spreadsheet application counts; nothing for text
// that is no such date or for a date the system cannot hold.
std::optional<double> dateSerialFromIso(std::string_view text, bool date1904);

// The fraction of a day of an ISO 8601 duration ("PT13H45M30S",
// "P1DT2H", "PT0.5S"); nothing for text that is no duration.
std::optional<double> daysFromIsoDuration(std::string_view text);

// The BIFF code of an error value's text ("#DIV/0!" -> 0x07); nothing for
// text that names none of the seven.
std::optional<std::uint8_t> errorCodeFromText(std::string_view text);

}  // namespace sorvanek::xls
