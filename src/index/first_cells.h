#pragma once

#include <cstddef>
#include <utility>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "index/packed_cells.h"

namespace sorvanek::index {

// A text's first cell in a workbook: its place in the scan order and the
// cell.
struct FirstCell {
    std::int64_t place = 0;
    PackedCell cell;
};

// Each text's first cell in a workbook as one value, in the order of the
// texts' ids. A workbook's first match is the earliest first cell of the
// texts that hold the keyword, found without going through the cells
// before it, which for a keyword met deep in large workbooks are millions.
//
// The first cells come in blocks of about a kilobyte or more, each read on
// its own: a large workbook holds tens of thousands of texts, of which a
// keyword wants a few. The value begins with the blocks' list: their
// count, then for each the step of its first text id from the block
// before's and its length in bytes; then the blocks, one after another. In
// a block, each first cell is its text id as the step from the one before
// (the first from 0), its place, its sheet id, its row and its column,
// each a variable-length integer.
class FirstCellsPacker {
public:
    // `first.cell.text` above that of every first cell added before.
    void add(const FirstCell& first) { firsts_.push_back(first); }
    // The value of the first cells added, which are then forgotten.
    const std::string& finish();

private:
    std::vector<FirstCell> firsts_;
    std::string blocks_;
    std::string bytes_;
};

// A block of first cells: the least text id in it, and where its bytes lie
// in the value.
struct FirstCellsBlock {
    std::int64_t firstText = 0;
    std::size_t at = 0;
    std::size_t size = 0;
};

// The blocks' list of a value of `total` bytes, from its beginning
// `beginning`; false when it is damaged or does not fit in `beginning`.
// Inline, as is the reading of a block, for the fuzz target beside them.
inline bool readFirstCellsBlocks(std::string_view beginning, std::size_t total, std::vector<FirstCellsBlock>& out) {
    using packed_detail::readVarint;
    out.clear();
    std::size_t at = 0;
    std::uint64_t count = 0;
    if (beginning.size() > total || readVarint(beginning, at, count) != PackedRead::Cell) return false;
    // Every block takes at least two bytes of the list, which lies in
    // `beginning`, and five of its own.
    if (count > total / 7 || count > beginning.size() / 2) return false;
    std::uint64_t text = 0;
    std::uint64_t size = 0;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> listed;
    listed.reserve(static_cast<std::size_t>(count));
    std::uint64_t sizes = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::uint64_t step = 0;
        if (readVarint(beginning, at, step) != PackedRead::Cell || readVarint(beginning, at, size) != PackedRead::Cell) {
            return false;
        }
        // A block holds a first cell at least.
        if (step > static_cast<std::uint64_t>(INT64_MAX) - text || size < 5 || size > total) return false;
        text += step;
        sizes += size;
        listed.emplace_back(text, size);
    }
    // The blocks fill the rest of the value exactly.
    if (sizes != total - at) return false;
    std::size_t blockAt = at;
    for (const auto& [first, bytes] : listed) {
        out.push_back(FirstCellsBlock{static_cast<std::int64_t>(first), blockAt, static_cast<std::size_t>(bytes)});
        blockAt += static_cast<std::size_t>(bytes);
    }
    return true;
}

// What reading first cells came to.
enum class FirstCellsRead : std::uint8_t {
    Found,    // the earliest of the wanted texts' first cells
    None,     // no text wanted
    Damaged,  // a number runs on, is out of range, or the bytes end within a first cell
};

// Of the first cells of one block, `block`, the earliest of a text that
// `wanted` (bool(std::int64_t text)) accepts and that comes before `out`
// when `found`, into `out`. A template, as a query goes through the first
// cells of every matching workbook.
template <typename Wanted>
FirstCellsRead earliestFirstCell(std::string_view block, Wanted&& wanted, FirstCell& out, bool found = false) {
    using packed_detail::readVarint;
    std::size_t at = 0;
    std::uint64_t text = 0;
    bool met = false;
    // Bounded: every first cell takes at least five bytes of the block.
    while (at < block.size()) {
        std::uint64_t step = 0;
        std::uint64_t place = 0;
        std::uint64_t sheet = 0;
        std::uint64_t row = 0;
        std::uint64_t col = 0;
        if (readVarint(block, at, step) != PackedRead::Cell || readVarint(block, at, place) != PackedRead::Cell ||
            readVarint(block, at, sheet) != PackedRead::Cell || readVarint(block, at, row) != PackedRead::Cell ||
            readVarint(block, at, col) != PackedRead::Cell) {
            return FirstCellsRead::Damaged;
        }
        if (step > static_cast<std::uint64_t>(INT64_MAX) - text || place > static_cast<std::uint64_t>(INT64_MAX) ||
            sheet > static_cast<std::uint64_t>(INT64_MAX) || row > UINT32_MAX || col > UINT32_MAX) {
            return FirstCellsRead::Damaged;
        }
        text += step;
        const auto atPlace = static_cast<std::int64_t>(place);
        if (((found || met) && atPlace >= out.place) || !wanted(static_cast<std::int64_t>(text))) continue;
        out = FirstCell{atPlace, PackedCell{static_cast<std::int64_t>(sheet), static_cast<std::uint32_t>(row),
                                            static_cast<std::uint32_t>(col), static_cast<std::int64_t>(text)}};
        met = true;
    }
    return met ? FirstCellsRead::Found : FirstCellsRead::None;
}

}  // namespace sorvanek::index
