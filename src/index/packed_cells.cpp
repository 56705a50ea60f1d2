#include "index/packed_cells.h"

namespace sorvanek::index {

namespace {

void appendVarint(std::uint64_t value, std::string& out) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

// At most ten bytes, so that a damaged value cannot run on.
bool readVarint(std::string_view bytes, std::size_t& at, std::uint64_t& value) {
    value = 0;
    for (unsigned shift = 0; shift < 64 && at < bytes.size(); shift += 7) {
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return true;
    }
    return false;
}

std::uint64_t zigzag(std::int64_t value) {
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

std::int64_t unzigzag(std::uint64_t value) {
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

}  // namespace

void CellPacker::add(const PackedCell& cell) {
    appendVarint(static_cast<std::uint64_t>(cell.sheet), bytes_);
    appendVarint(zigzag(static_cast<std::int64_t>(cell.row) - row_), bytes_);
    appendVarint(cell.col, bytes_);
    appendVarint(static_cast<std::uint64_t>(cell.text), bytes_);
    row_ = cell.row;
}

bool unpackCells(std::string_view packed, const std::function<bool(std::int64_t place, const PackedCell&)>& take) {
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
        row += unzigzag(delta);
        if (row < 0 || row > UINT32_MAX || col > UINT32_MAX || sheet > INT64_MAX || text > INT64_MAX) return false;
        const PackedCell cell{static_cast<std::int64_t>(sheet), static_cast<std::uint32_t>(row),
                              static_cast<std::uint32_t>(col), static_cast<std::int64_t>(text)};
        if (!take(place, cell)) return true;
    }
    return true;
}

}  // namespace sorvanek::index
