// Feeds any bytes to the reader of an index's packed cells, as a
// damaged file could hand them to a query, beside a reading of its own a
// byte at a time: the query's reader takes most cells eight bytes at once,
// and must come to the same cells, stop at the same damage, and read
// nothing past the bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "index/packed_cells.h"

using namespace sorvanek::index;

namespace {

std::optional<std::uint64_t> varint(std::string_view bytes, std::size_t& at) {
    std::uint64_t value = 0;
    for (unsigned shift = 0; shift < 70 && at < bytes.size(); shift += 7) {
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        if (shift < 64) value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) return value;
    }
    return std::nullopt;
}

// Sheet, row, column and text of each cell up to the first that is damaged
// or cut short; `whole` when there is none.
std::vector<std::uint64_t> plainReading(std::string_view bytes, bool& whole) {
    std::vector<std::uint64_t> cells;
    std::size_t at = 0;
    std::int64_t row = 0;
    whole = false;
    while (at < bytes.size()) {
        const auto sheet = varint(bytes, at);
        const auto delta = sheet ? varint(bytes, at) : std::nullopt;
        const auto col = delta ? varint(bytes, at) : std::nullopt;
        const auto text = col ? varint(bytes, at) : std::nullopt;
        if (!text) return cells;
        const std::int64_t step = static_cast<std::int64_t>(*delta >> 1) ^ -static_cast<std::int64_t>(*delta & 1);
        if (step > INT64_C(0xFFFFFFFF) || step < -INT64_C(0xFFFFFFFF)) return cells;
        const std::int64_t cellRow = row + step;
        if (cellRow < 0 || cellRow > UINT32_MAX || *col > UINT32_MAX || *sheet > INT64_MAX || *text > INT64_MAX) {
            return cells;
        }
        row = cellRow;
        cells.insert(cells.end(), {*sheet, static_cast<std::uint64_t>(row), *col, *text});
    }
    whole = true;
    return cells;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::uint64_t> read;
    const bool whole = unpackCells(bytes, [&](std::int64_t, const PackedCell& cell) {
        read.insert(read.end(), {static_cast<std::uint64_t>(cell.sheet), cell.row, cell.col,
                                 static_cast<std::uint64_t>(cell.text)});
        return true;
    });
    bool plainWhole = false;
    if (read != plainReading(bytes, plainWhole) || whole != plainWhole) std::abort();
    return 0;
}
