/*
 * Turns the calls a reader makes on its sink into text that a test can compare whole, checking
 * their order as they come. beginSheet stores the range and clears the last place that the
 * following cell calls are held against, so it must come first. Two helpers then edit single
 * sheets in the finished text.
 */
#include "support/cell_transcript.h"

#include <gtest/gtest.h>

#include "sorvanek/xls/cell.h"

namespace sorvanek::testing {

std::string cellRef(std::uint32_t row, std::uint32_t col) {
    std::string name;
    // Letters count from 1, with no zero digit, hence the c - 1: column 27 gives c = 28, which
    // puts down B, then c = 1, which puts A before it: "AB".
    for (std::uint64_t c = std::uint64_t{col} + 1; c > 0; c = (c - 1) / 26) {
        name.insert(name.begin(), static_cast<char>('A' + (c - 1) % 26));
    }
    return name + std::to_string(std::uint64_t{row} + 1);
}

xls::Flow Transcript::beginSheet(const xls::SheetInfo& sheet, const xls::UsedRange& range) {
    text += "[" + sheet.name + "]";
    if (sheet.visibility == xls::Visibility::Hidden) text += " (hidden)";
    if (sheet.visibility == xls::Visibility::VeryHidden) text += " (very hidden)";
    text += range.empty()
                ? std::string(" empty\n")
                : " " + cellRef(range.firstRow, range.firstCol) + ":" +
                      cellRef(range.firstRow + range.rowCount - 1, range.firstCol + range.colCount - 1) + "\n";
    EXPECT_EQ(sheet.index, sheets++);
    range_ = range;
    last_.reset();
    return xls::Flow::Continue;
}

xls::Flow Transcript::cell(const xls::Cell& cell) {
    // Row in the high half, column in the low: comparing places compares rows first, and a
    // repeated cell fails too.
    const std::uint64_t place = std::uint64_t{cell.row} << 32 | cell.col;
    EXPECT_TRUE(!last_ || place > *last_) << "cells out of order at " << cellRef(cell.row, cell.col);
    EXPECT_TRUE(cell.row >= range_.firstRow && cell.row - range_.firstRow < range_.rowCount &&
                cell.col >= range_.firstCol && cell.col - range_.firstCol < range_.colCount)
        << cellRef(cell.row, cell.col) << " outside the used range";
    last_ = place;
    text += cellRef(cell.row, cell.col) + "=";
    for (const char c : xls::cellText(cell)) {
        switch (c) {
            case '\n': text += "\\n"; break;
            case '\r': text += "\\r"; break;
            case '\t': text += "\\t"; break;
            default: text += c;
        }
    }
    text += "\n";
    return xls::Flow::Continue;
}

void Transcript::fault(const xls::Error& error) { faults += error.message() + "\n"; }

std::string withoutSheet(std::string transcript, const std::string& header) {
    const std::size_t begin = transcript.find(header);
    // Line feeds in cell text are escaped, so a cell cannot fake this start of the next sheet.
    const std::size_t end = transcript.find("\n[", begin + 1);
    return transcript.erase(begin, end - begin + 1);
}

std::string withSheet(std::string transcript, const std::string& header, const std::string& section) {
    const std::size_t begin = transcript.find(header);
    const std::size_t end = transcript.find("\n[", begin + 1);
    return transcript.replace(begin, end - begin + 1, section);
}

}  // namespace sorvanek::testing
