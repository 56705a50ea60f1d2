/*
 * Checks SortedCells, a sink that takes cells in whatever order they come and hands them on by
 * row, then column, once replay is called. Two cells of the same place both come out, in the order
 * they arrived. A cell's text has to survive the reuse of the buffer it was read into, and replay
 * returns the receiving sink's wish to stop.
 */
#include "xls/sorted_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sorvanek::xls {
namespace {

class Lines final : public CellSink {
public:
    Flow cell(const Cell& cell) override {
        lines.push_back(std::to_string(cell.row) + "," + std::to_string(cell.col) + "=" + cellText(cell));
        // With stopAfter at 0 this never matches, since a line has been added before the
        // comparison.
        return lines.size() == stopAfter ? Flow::Stop : Flow::Continue;
    }
    std::vector<std::string> lines;
    std::size_t stopAfter = 0;
};

Cell textCell(std::uint32_t row, std::uint32_t col, std::string_view text, std::uint32_t shared = kNoSharedString) {
    Cell cell;
    cell.row = row;
    cell.col = col;
    cell.text = text;
    cell.sharedString = shared;
    return cell;
}

TEST(SortedCellsTest, HandsCellsOnRowByRowAndKeepsTheirText) {
    SortedCells sorted;
    std::string reused;  // the reader's one buffer, overwritten for every cell
    const std::string shared = "shared";
    const std::pair<std::uint32_t, std::uint32_t> places[] = {{2, 0}, {0, 5}, {0, 1}, {1, 3}, {0, 1}};
    int n = 0;
    for (const auto& [row, col] : places) {
        reused = "text " + std::to_string(n++);
        sorted.cell(textCell(row, col, reused));
    }
    sorted.cell(textCell(1, 0, shared, 7));
    Cell number;
    number.kind = CellKind::Number;
    number.number = 2.5;
    sorted.cell(number);
    // Done before the replay, so that a text kept as a mere view of this buffer would show up
    // changed in the lines.
    reused = "overwritten";

    Lines lines;
    EXPECT_EQ(sorted.replay(lines), Flow::Continue);
    const std::vector<std::string> expected = {"0,0=2.5",   "0,1=text 2", "0,1=text 4", "0,5=text 1",
                                               "1,0=shared", "1,3=text 3", "2,0=text 0"};
    EXPECT_EQ(lines.lines, expected);
}

TEST(SortedCellsTest, StopsWhenTheSinkSaysSo) {
    SortedCells sorted;
    for (std::uint32_t row = 5; row > 0; --row) sorted.cell(textCell(row, 0, "x"));
    Lines lines;
    lines.stopAfter = 2;
    EXPECT_EQ(sorted.replay(lines), Flow::Stop);
    EXPECT_EQ(lines.lines.size(), 2u);
}

}  // namespace
}  // namespace sorvanek::xls
