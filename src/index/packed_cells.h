#pragma once

#include <cstddef>
#include <cstdint>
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

namespace packed_detail {

// At most ten bytes, so that a damaged value cannot run on.
inline bool readVarint(std::string_view bytes, std::size_t& at, std::uint64_t& value) {
    value = 0;
    for (unsigned shift = 0; shift < 64 && at < bytes.size(); shift += 7) {
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return true;
    }
    return false;
}

inline std::int64_t unzigzag(std::uint64_t value) {
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

}  // namespace packed_detail

// Hands each cell of `packed` to `take` (bool(std::int64_t place, const
// PackedCell&)), in order, with its place, until `take` answers false.
// False when the value is damaged (it ends within a cell or holds a number
// out of range): what came before it was handed on. A template, as a query
// goes through millions of cells.
template <typename Take>
bool unpackCells(std::string_view packed, Take&& take) {
    using packed_detail::readVarint;
    std::size_t at = 0;
    std::int64_t row = 0;
    // Bounded: every cell takes at least four bytes of the value.
    for (std::int64_t place = 0; at < packed.size(); ++place) {
        std::uint64_t sheet = 0;
        std::uint64_t delta = 0;
        std::uint64_t col = 0;
        std::uint64_t text = 0;
        if (!readVarint(packed, at, sheet) || !readVarint(packed, at, delta) || !readVarint(packed, at, col) ||
            !readVarint(packed, at, text)) {
            return false;
        }
        row += packed_detail::unzigzag(delta);
        if (row < 0 || row > UINT32_MAX || col > UINT32_MAX || sheet > INT64_MAX || text > INT64_MAX) return false;
        const PackedCell cell{static_cast<std::int64_t>(sheet), static_cast<std::uint32_t>(row),
                              static_cast<std::uint32_t>(col), static_cast<std::int64_t>(text)};
        if (!take(place, cell)) return true;
    }
    return true;
}

}  // namespace sorvanek::index
