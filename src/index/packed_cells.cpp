/*
 * Packs cells into the bytes that readPackedCell takes apart; each row is a step from the one
 * before, so reading must start at the first cell.
 */
#include "index/packed_cells.h"

namespace sorvanek::index {

void packed_detail::appendVarint(std::uint64_t value, std::string& out) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

namespace {

// Keeps small steps short in either direction: 0, -1, 1, -2 become 0, 1, 2, 3.
std::uint64_t zigzag(std::int64_t value) {
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

}  // namespace

void CellPacker::add(const PackedCell& cell) {
    using packed_detail::appendVarint;
    appendVarint(static_cast<std::uint64_t>(cell.sheet), bytes_);
    appendVarint(zigzag(static_cast<std::int64_t>(cell.row) - row_), bytes_);
    appendVarint(cell.col, bytes_);
    appendVarint(static_cast<std::uint64_t>(cell.text), bytes_);
    row_ = cell.row;
}

}  // namespace sorvanek::index
