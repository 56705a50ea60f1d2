#include "index/first_cells.h"

#include <algorithm>

namespace sorvanek::index {

namespace {

// A block of at least this many bytes, and a list of at most so many
// blocks: at most about 2 KB, within the first 4,000 bytes a query reads
// of each value (kFirstsBeginning).
constexpr std::size_t kLeastBlock = 1024;
constexpr std::size_t kMostBlocks = 200;

void appendFirstCell(const FirstCell& first, std::int64_t before, std::string& out) {
    packed_detail::appendVarint(static_cast<std::uint64_t>(first.cell.text - before), out);
    packed_detail::appendVarint(static_cast<std::uint64_t>(first.place), out);
    packed_detail::appendVarint(static_cast<std::uint64_t>(first.cell.sheet), out);
    packed_detail::appendVarint(first.cell.row, out);
    packed_detail::appendVarint(first.cell.col, out);
}

}  // namespace

const std::string& FirstCellsPacker::finish() {
    // What the first cells take one after another, which sets the blocks'
    // size.
    blocks_.clear();
    std::int64_t before = 0;
    for (const FirstCell& first : firsts_) {
        appendFirstCell(first, before, blocks_);
        before = first.cell.text;
    }
    const std::size_t blockBytes = std::max(kLeastBlock, blocks_.size() / kMostBlocks + 1);
    blocks_.clear();
    std::vector<std::pair<std::int64_t, std::size_t>> starts;  // each block's first text and where it begins
    for (const FirstCell& first : firsts_) {
        if (starts.empty() || blocks_.size() - starts.back().second >= blockBytes) {
            starts.emplace_back(first.cell.text, blocks_.size());
            before = 0;
        }
        appendFirstCell(first, before, blocks_);
        before = first.cell.text;
    }
    bytes_.clear();
    packed_detail::appendVarint(starts.size(), bytes_);
    before = 0;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1].second : blocks_.size();
        packed_detail::appendVarint(static_cast<std::uint64_t>(starts[i].first - before), bytes_);
        packed_detail::appendVarint(end - starts[i].second, bytes_);
        before = starts[i].first;
    }
    bytes_ += blocks_;
    firsts_.clear();
    return bytes_;
}

}  // namespace sorvanek::index
