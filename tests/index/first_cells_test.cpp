// A workbook's first cells: the earliest of the wanted texts' comes back
// as it went in, from the blocks that may hold them, and a damaged value
// (which a database can hold) is refused, never read past its end.
#include "index/first_cells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sorvanek::index {
namespace {

// In the order of their texts' ids, as a workbook's are stored.
const std::vector<FirstCell> kFirsts = {
    {10, {1, 4, 2, 3}},
    {2, {1, 0, 5, 7}},
    {5, {2, 9, 0, 9}},
    {0, {300, 4294967295u, 16383, 5000000}},
    {INT64_MAX, {7, 65535, 4294967295u, INT64_MAX}},
};

std::string packed(const std::vector<FirstCell>& firsts) {
    FirstCellsPacker packer;
    for (const FirstCell& first : firsts) packer.add(first);
    return packer.finish();
}

// As a query reads a value: its blocks' list, then each block whose texts
// may include a wanted one. Nothing when it is damaged.
std::optional<FirstCell> earliest(const std::string& value, const std::vector<std::int64_t>& wanted, bool& found) {
    std::vector<FirstCellsBlock> blocks;
    found = false;
    if (!readFirstCellsBlocks(value, value.size(), blocks)) return std::nullopt;
    FirstCell first;
    for (const FirstCellsBlock& block : blocks) {
        const auto isWanted = [&](std::int64_t text) { return std::ranges::count(wanted, text) > 0; };
        const FirstCellsRead read = earliestFirstCell(std::string_view(value).substr(block.at, block.size), isWanted, first, found);
        if (read == FirstCellsRead::Damaged) return std::nullopt;
        found = found || read == FirstCellsRead::Found;
    }
    return first;
}

void expectSame(const FirstCell& back, const FirstCell& first) {
    EXPECT_EQ(back.place, first.place);
    EXPECT_EQ(back.cell.sheet, first.cell.sheet);
    EXPECT_EQ(back.cell.row, first.cell.row);
    EXPECT_EQ(back.cell.col, first.cell.col);
    EXPECT_EQ(back.cell.text, first.cell.text);
}

TEST(FirstCells, TheEarliestOfTheWantedTextsComesBack) {
    const std::string value = packed(kFirsts);
    struct Case {
        std::vector<std::int64_t> wanted;
        std::size_t expected;  // in kFirsts; its size for none
    };
    const Case cases[] = {
        {{3}, 0},         {{3, 9}, 2},          {{9, 3}, 2},         {{3, 7, 9}, 1},
        {{5000000}, 3},   {{INT64_MAX}, 4},     {{3, INT64_MAX}, 0}, {{3, 7, 9, 5000000, INT64_MAX}, 3},
        {{}, kFirsts.size()}, {{4, 8, 4999999}, kFirsts.size()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.wanted));
        bool found = false;
        const std::optional<FirstCell> first = earliest(value, c.wanted, found);
        ASSERT_TRUE(first);
        ASSERT_EQ(found, c.expected < kFirsts.size());
        if (found) expectSame(*first, kFirsts[c.expected]);
    }
}

// A workbook of many texts: its first cells in blocks, each beginning with
// its own first text, the earliest wanted one found across them, and the
// list short enough for the beginning a query reads.
TEST(FirstCells, ManyTextsComeInBlocksThatEachHoldTheirOwn) {
    for (const std::size_t count : {std::size_t{100}, std::size_t{5000}, std::size_t{200000}}) {
        SCOPED_TRACE(count);
        std::vector<FirstCell> firsts;
        for (std::size_t i = 0; i < count; ++i) {
            const auto text = static_cast<std::int64_t>(3 * i + 1);
            firsts.push_back(FirstCell{static_cast<std::int64_t>((i * 7919) % count), {1, static_cast<std::uint32_t>(i), 2, text}});
        }
        const std::string value = packed(firsts);
        std::vector<FirstCellsBlock> blocks;
        ASSERT_TRUE(readFirstCellsBlocks(std::string_view(value).substr(0, 2000), value.size(), blocks));
        EXPECT_LE(blocks.size(), 201u);
        EXPECT_EQ(blocks.size() > 1, count > 100);
        for (const FirstCellsBlock& block : blocks) {
            FirstCell first;
            const auto isFirst = [&](std::int64_t text) { return text == block.firstText; };
            ASSERT_EQ(earliestFirstCell(std::string_view(value).substr(block.at, block.size), isFirst, first), FirstCellsRead::Found);
        }
        const std::vector<std::int64_t> wanted = {firsts[count / 2].cell.text, firsts[count - 1].cell.text, firsts[1].cell.text,
                                                  firsts[count / 3].cell.text + 1};
        const FirstCell* best = nullptr;
        for (const FirstCell& first : firsts) {
            if (std::ranges::count(wanted, first.cell.text) > 0 && (best == nullptr || first.place < best->place)) best = &first;
        }
        bool found = false;
        const std::optional<FirstCell> first = earliest(value, wanted, found);
        ASSERT_TRUE(first);
        ASSERT_TRUE(found);
        expectSame(*first, *best);
    }
}

TEST(FirstCells, ADamagedValueIsRefused) {
    const std::string whole = packed(kFirsts);
    bool found = false;
    for (std::size_t size = 0; size < whole.size(); ++size) {
        EXPECT_FALSE(earliest(whole.substr(0, size), {3}, found)) << size;
    }
    // A block, cut anywhere within a first cell: refused; at the end of
    // one, the first cells before the cut are read.
    std::vector<FirstCellsBlock> blocks;
    ASSERT_TRUE(readFirstCellsBlocks(whole, whole.size(), blocks));
    ASSERT_EQ(blocks.size(), 1u);
    const std::string block = whole.substr(blocks.front().at);
    std::vector<std::size_t> ends;
    for (std::size_t count = 1; count <= kFirsts.size(); ++count) {
        const std::string part = packed({kFirsts.begin(), kFirsts.begin() + static_cast<std::ptrdiff_t>(count)});
        ASSERT_TRUE(readFirstCellsBlocks(part, part.size(), blocks));
        ends.push_back(blocks.front().size);
    }
    const auto every = [](std::int64_t) { return true; };
    FirstCell first;
    for (std::size_t size = 1; size < block.size(); ++size) {
        const bool atEnd = std::ranges::count(ends, size) > 0;
        EXPECT_EQ(earliestFirstCell(block.substr(0, size), every, first), atEnd ? FirstCellsRead::Found : FirstCellsRead::Damaged)
            << size;
    }
    // A number that runs on, and numbers out of range: a row or column past
    // 32 bits, a text id past 63.
    const std::string runsOn(11, '\xff');
    const std::string rowTooLarge = std::string("\x01\x00\x01", 3) + "\x80\x80\x80\x80\x10" + std::string(1, '\0');
    const std::string colTooLarge = std::string("\x01\x00\x01\x00", 4) + "\x80\x80\x80\x80\x10";
    const std::string idPastTheEnd = "\xff\xff\xff\xff\xff\xff\xff\xff\x7f" + std::string(4, '\0') + "\x01" + std::string(4, '\0');
    for (const std::string& damaged : {runsOn, rowTooLarge, colTooLarge, idPastTheEnd}) {
        EXPECT_EQ(earliestFirstCell(damaged, every, first), FirstCellsRead::Damaged) << ::testing::PrintToString(damaged);
    }
    // A list that claims more blocks or bytes than the value holds.
    EXPECT_FALSE(readFirstCellsBlocks(whole, whole.size() + 1, blocks));
    EXPECT_FALSE(readFirstCellsBlocks("\x7f" + whole.substr(1), whole.size(), blocks));
    // A block listed empty: a list of two, one of them of no bytes.
    std::string emptyBlock = std::string("\x02\x03\x00\x01", 4);
    packed_detail::appendVarint(block.size(), emptyBlock);
    emptyBlock += block;
    EXPECT_FALSE(readFirstCellsBlocks(emptyBlock, emptyBlock.size(), blocks));
}

}  // namespace
}  // namespace sorvanek::index
