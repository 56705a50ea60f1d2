// A workbook's packed cells: what goes in comes out, and a damaged value
// (which a file can hold) ends the reading with a refusal, never a read
// past its end.
#include "index/packed_cells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace sorvanek::index {
namespace {

std::vector<PackedCell> unpacked(const std::string& bytes, bool& whole) {
    std::vector<PackedCell> cells;
    whole = unpackCells(bytes, [&](std::int64_t place, const PackedCell& cell) {
        EXPECT_EQ(place, static_cast<std::int64_t>(cells.size()));
        cells.push_back(cell);
        return true;
    });
    return cells;
}

void expectSame(const std::vector<PackedCell>& back, const std::vector<PackedCell>& cells) {
    ASSERT_EQ(back.size(), cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(back[i].sheet, cells[i].sheet) << i;
        EXPECT_EQ(back[i].row, cells[i].row) << i;
        EXPECT_EQ(back[i].col, cells[i].col) << i;
        EXPECT_EQ(back[i].text, cells[i].text) << i;
    }
}

void expectRoundTrip(const std::vector<PackedCell>& cells) {
    CellPacker packer;
    for (const PackedCell& cell : cells) packer.add(cell);
    bool whole = false;
    const std::vector<PackedCell> back = unpacked(packer.bytes(), whole);
    EXPECT_TRUE(whole);
    expectSame(back, cells);
}

TEST(PackedCells, ComeBackAsTheyWentInWhateverTheirRowsAndIds) {
    const std::vector<PackedCell> cells = {
        {1, 0, 0, 1}, {1, 0, 1, 300}, {1, 65535, 16383, 5000000}, {2, 3, 0, 1}, {2, 0, 2, INT64_MAX}, {7, 4294967295u, 4294967295u, 0},
    };
    expectRoundTrip(cells);
}

// Each number at every width a variable-length integer takes, among cells
// of one byte each: read from eight bytes at once where the cell is of the
// common kind (sheet, row step and column a byte, text id at most five),
// byte by byte otherwise, the same either way.
TEST(PackedCells, EveryWidthOfEachNumberComesBack) {
    const std::vector<std::uint64_t> widths = {0, 127, 128, 16383, 16384, (1u << 21) - 1, 1u << 21, (1u << 28) - 1,
                                               1u << 28, (std::uint64_t{1} << 35) - 1, std::uint64_t{1} << 35,
                                               UINT32_MAX};
    std::vector<PackedCell> cells;
    const PackedCell plain{1, 5, 2, 9};
    for (const std::uint64_t value : widths) {
        const auto small = static_cast<std::uint32_t>(std::min<std::uint64_t>(value, UINT32_MAX));
        for (const PackedCell& cell : {PackedCell{static_cast<std::int64_t>(value), 5, 2, 9}, PackedCell{1, small, 2, 9},
                                       PackedCell{1, 5, small, 9}, PackedCell{1, 5, 2, static_cast<std::int64_t>(value)}}) {
            cells.push_back(plain);
            cells.push_back(cell);
        }
    }
    cells.push_back(plain);
    expectRoundTrip(cells);
}

// A value read a part at a time, as a query reads it: a part that ends
// within a cell asks for more without moving, whatever the place of the end.
TEST(PackedCells, ReadInPartsComeBackAsWhole) {
    const std::vector<PackedCell> cells = {{1, 0, 0, 1}, {1, 70000, 300, 5000000}, {2, 3, 0, INT64_MAX}, {2, 2, 1, 0}};
    CellPacker packer;
    for (const PackedCell& cell : cells) packer.add(cell);
    const std::string& bytes = packer.bytes();
    for (std::size_t end = 0; end <= bytes.size(); ++end) {
        std::size_t at = 0;
        std::int64_t row = 0;
        std::vector<PackedCell> back;
        PackedCell cell;
        const std::string_view part(bytes.data(), end);
        PackedRead read;
        while ((read = readPackedCell(part, at, row, cell)) == PackedRead::Cell) back.push_back(cell);
        EXPECT_EQ(read, PackedRead::Short) << end;
        while (readPackedCell(bytes, at, row, cell) == PackedRead::Cell) back.push_back(cell);
        EXPECT_EQ(at, bytes.size()) << end;
        ASSERT_EQ(back.size(), cells.size()) << end;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            EXPECT_EQ(back[i].row, cells[i].row) << end;
            EXPECT_EQ(back[i].text, cells[i].text) << end;
        }
    }
}

TEST(PackedCells, ADamagedValueIsRefusedAfterTheCellsBeforeIt) {
    CellPacker packer;
    packer.add({1, 2, 3, 4});
    const std::string good = packer.bytes();
    struct Case {
        const char* name;
        std::string bytes;
    };
    for (const Case& c : {Case{"EndsWithinACell", good + std::string("\x01\x02", 2)},
                          Case{"EndsWithinANumber", good + std::string("\x01\x02\x03\x80", 4)},
                          Case{"NumberLongerThanTenBytes", good + std::string(11, '\x80')},
                          Case{"RowBeforeTheFirst", good + std::string("\x01\x7f\x00\x01", 4)},
                          Case{"RowStepPastEveryRow",
                               good + std::string("\x01\xfe\xff\xff\xff\xff\xff\xff\xff\xff\x01\x00\x01", 13)}}) {
        bool whole = true;
        const std::vector<PackedCell> back = unpacked(c.bytes, whole);
        EXPECT_FALSE(whole) << c.name;
        EXPECT_EQ(back.size(), 1u) << c.name;
    }
}

}  // namespace
}  // namespace sorvanek::index
