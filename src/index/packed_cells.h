#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace sorvanek::index {

// One cell as an SQLite index keeps it: the ids of its sheet name and text,
// and its place.
struct PackedCell {
    std::int64_t sheet = 0;
    std::uint32_t row = 0;
    std::uint32_t col = 0;
    std::int64_t text = 0;
};

// A workbook's cells in scan order as one value: for each cell its sheet
// id, its row as the difference from the cell before, its column and its
// text id, each a variable-length integer. Some 7 bytes a cell, against a
// row of its own of 20 and more.
class CellPacker {
public:
    void add(const PackedCell& cell);
    const std::string& bytes() const { return bytes_; }
    void clear() {
        bytes_.clear();
        row_ = 0;
    }

private:
    std::string bytes_;
    std::int64_t row_ = 0;
};

// What reading one cell of packed bytes came to.
enum class PackedRead : std::uint8_t {
    Cell,     // a cell, and the bytes moved past it
    Short,    // the bytes end within the cell: more are needed
    Damaged,  // a number runs on or is out of range
};

namespace packed_detail {

void appendVarint(std::uint64_t value, std::string& out);

// At most ten bytes, so that a damaged value cannot run on.
inline PackedRead readVarint(std::string_view bytes, std::size_t& at, std::uint64_t& value) {
    value = 0;
    for (unsigned shift = 0; shift < 64; shift += 7) {
        if (at >= bytes.size()) return PackedRead::Short;
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return PackedRead::Cell;
    }
    return PackedRead::Damaged;
}

inline std::int64_t unzigzag(std::uint64_t value) {
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

// The common cell, whose sheet, row step and column take a byte each and
// its text id at most five, from eight bytes read at once: a query goes
// through millions of cells, and a byte at a time costs it a branch it
// cannot foresee for each. False for any other cell, which the caller then
// reads byte by byte.
inline bool readCommonCell(std::string_view bytes, std::size_t at, std::uint64_t& sheet, std::uint64_t& delta,
                           std::uint64_t& col, std::uint64_t& text, std::size_t& next) {
    if constexpr (std::endian::native != std::endian::little) return false;
    if (at > bytes.size() || bytes.size() - at < 8) return false;
    std::uint64_t word = 0;
    std::memcpy(&word, bytes.data() + at, sizeof word);
    if ((word & 0x808080u) != 0) return false;
    // Of the bytes after the column, the first without the continuation bit
    // is the text id's last.
    const std::uint64_t ends = ~word & 0x8080808080000000u;
    if (ends == 0) return false;
    const auto textBytes = static_cast<unsigned>(std::countr_zero(ends) / 8 - 2);
    const std::uint64_t t = (word >> 24) & ((std::uint64_t{1} << (8 * textBytes)) - 1);
    sheet = word & 0x7F;
    delta = (word >> 8) & 0x7F;
    col = (word >> 16) & 0x7F;
    text = (t & 0x7F) | ((t >> 1) & 0x3F80) | ((t >> 2) & 0x1FC000) | ((t >> 3) & 0xFE00000) | ((t >> 4) & 0x7F0000000);
    next = at + 3 + textBytes;
    return true;
}

}  // namespace packed_detail

// The cell at `at` of `bytes`, the row of the cell before it in `row`: on a
// cell, `at` and `row` move past it; otherwise neither moves, so that the
// cell can be read again once more bytes have come.
inline PackedRead readPackedCell(std::string_view bytes, std::size_t& at, std::int64_t& row, PackedCell& cell) {
    using packed_detail::readVarint;
    std::size_t next = at;
    std::uint64_t sheet = 0;
    std::uint64_t delta = 0;
    std::uint64_t col = 0;
    std::uint64_t text = 0;
    if (!packed_detail::readCommonCell(bytes, at, sheet, delta, col, text, next)) {
        PackedRead read = readVarint(bytes, next, sheet);
        if (read == PackedRead::Cell) read = readVarint(bytes, next, delta);
        if (read == PackedRead::Cell) read = readVarint(bytes, next, col);
        if (read == PackedRead::Cell) read = readVarint(bytes, next, text);
        if (read != PackedRead::Cell) return read;
    }
    // A damaged step could overflow the sum; no row is further than this.
    const std::int64_t step = packed_detail::unzigzag(delta);
    if (step > INT64_C(0xFFFFFFFF) || step < -INT64_C(0xFFFFFFFF)) return PackedRead::Damaged;
    const std::int64_t cellRow = row + step;
    if (cellRow < 0 || cellRow > UINT32_MAX || col > UINT32_MAX || sheet > INT64_MAX || text > INT64_MAX) {
        return PackedRead::Damaged;
    }
    cell = PackedCell{static_cast<std::int64_t>(sheet), static_cast<std::uint32_t>(cellRow),
                      static_cast<std::uint32_t>(col), static_cast<std::int64_t>(text)};
    at = next;
    row = cellRow;
    return PackedRead::Cell;
}

// Hands each cell of `packed` to `take` (bool(std::int64_t place, const
// PackedCell&)), in order, with its place, until `take` answers false.
// False when the value is damaged (it ends within a cell or holds a number
// out of range): what came before it was handed on. A template, as a query
// goes through millions of cells.
template <typename Take>
bool unpackCells(std::string_view packed, Take&& take) {
    std::size_t at = 0;
    std::int64_t row = 0;
    PackedCell cell;
    // Bounded: every cell takes at least four bytes of the value.
    for (std::int64_t place = 0; at < packed.size(); ++place) {
        if (readPackedCell(packed, at, row, cell) != PackedRead::Cell) return false;
        if (!take(place, cell)) return true;
    }
    return true;
}

}  // namespace sorvanek::index
