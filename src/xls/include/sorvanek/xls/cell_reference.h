#pragma once

#include <cstdint>
#include <string>

namespace sorvanek::xls {

// The A1-style reference of the cell at 0-based `row` and `col` ("A1",
// "IV65536", "AAA7"), appended to `out`. Any 32-bit row and column.
void appendCellReference(std::uint32_t row, std::uint32_t col, std::string& out);
std::string cellReference(std::uint32_t row, std::uint32_t col);

}  // namespace sorvanek::xls
