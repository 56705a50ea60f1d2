// Feeds any bytes to the reader of a workbook's first cells in a
// PostgreSQL index, as a damaged database could hand them to a query,
// both as a whole value and as one block: it must read nothing past the
// bytes, keep every block inside them, find damage whatever texts are
// wanted, and come to no later cell when more texts are wanted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "index/first_cells.h"

using namespace sorvanek::index;

namespace {

void readBlock(std::string_view block) {
    FirstCell any;
    FirstCell odd;
    const FirstCellsRead anyRead = earliestFirstCell(block, [](std::int64_t) { return true; }, any);
    const FirstCellsRead oddRead = earliestFirstCell(block, [](std::int64_t text) { return text % 2 == 1; }, odd);
    if ((anyRead == FirstCellsRead::Damaged) != (oddRead == FirstCellsRead::Damaged)) std::abort();
    if (oddRead == FirstCellsRead::Found && (anyRead != FirstCellsRead::Found || any.place > odd.place)) std::abort();
    if (anyRead == FirstCellsRead::None && !block.empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    readBlock(bytes);
    std::vector<FirstCellsBlock> blocks;
    if (readFirstCellsBlocks(bytes, bytes.size(), blocks)) {
        for (const FirstCellsBlock& block : blocks) {
            if (block.at > bytes.size() || block.size > bytes.size() - block.at) std::abort();
            readBlock(bytes.substr(block.at, block.size));
        }
    }
    // As a query reads a large value: its beginning only, of a total the
    // server says.
    const std::size_t total = size * 1024;
    if (readFirstCellsBlocks(bytes.substr(0, size / 2), total, blocks)) {
        for (const FirstCellsBlock& block : blocks) {
            if (block.at > total || block.size > total - block.at) std::abort();
        }
    }
    return 0;
}
