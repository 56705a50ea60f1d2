#include "sorvanek/xls/cell_reference.h"

namespace sorvanek::xls {

void appendCellReference(std::uint32_t row, std::uint32_t col, std::string& out) {
    // Column letters count in base 26 without a zero: A..Z, AA..ZZ, AAA..
    char letters[8];
    std::size_t count = 0;
    std::uint64_t rest = std::uint64_t{col} + 1;
    while (rest > 0) {
        letters[count++] = static_cast<char>('A' + (rest - 1) % 26);
        rest = (rest - 1) / 26;
    }
    while (count > 0) out.push_back(letters[--count]);
    out += std::to_string(std::uint64_t{row} + 1);
}

std::string cellReference(std::uint32_t row, std::uint32_t col) {
    std::string out;
    appendCellReference(row, col, out);
    return out;
}

}  // namespace sorvanek::xls
