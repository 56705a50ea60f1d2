#pragma once

#include <cstdint>

// The BIFF12 record types the reader looks at.
namespace sorvanek::xls::xlsb::record {

// Worksheet part: a row header, then its cells. A cell record holds the
// column and the style; a "short" one holds the style alone and stands in
// the column after the cell before it.
inline constexpr std::uint16_t kRowHeader = 0;
inline constexpr std::uint16_t kCellBlank = 1;
inline constexpr std::uint16_t kCellRk = 2;
inline constexpr std::uint16_t kCellError = 3;
inline constexpr std::uint16_t kCellBool = 4;
inline constexpr std::uint16_t kCellReal = 5;
inline constexpr std::uint16_t kCellString = 6;
inline constexpr std::uint16_t kCellSharedString = 7;
inline constexpr std::uint16_t kFormulaString = 8;
inline constexpr std::uint16_t kFormulaNumber = 9;
inline constexpr std::uint16_t kFormulaBool = 10;
inline constexpr std::uint16_t kFormulaError = 11;
inline constexpr std::uint16_t kShortBlank = 12;
inline constexpr std::uint16_t kShortRk = 13;
inline constexpr std::uint16_t kShortError = 14;
inline constexpr std::uint16_t kShortBool = 15;
inline constexpr std::uint16_t kShortReal = 16;
inline constexpr std::uint16_t kShortString = 17;
inline constexpr std::uint16_t kShortSharedString = 18;
inline constexpr std::uint16_t kCellRichString = 62;
inline constexpr std::uint16_t kBeginSheetData = 145;
inline constexpr std::uint16_t kEndSheetData = 146;

// Shared strings part.
inline constexpr std::uint16_t kStringItem = 19;

// Workbook part.
inline constexpr std::uint16_t kWorkbookProperties = 153;
inline constexpr std::uint16_t kBundleSheet = 156;

// Styles part.
inline constexpr std::uint16_t kNumberFormat = 44;
inline constexpr std::uint16_t kCellFormat = 47;
inline constexpr std::uint16_t kBeginCellFormats = 617;
inline constexpr std::uint16_t kEndCellFormats = 618;

}  // namespace sorvanek::xls::xlsb::record
