// Cells stored out of order or more than once, decoded in sheet order from
// the records' places: each cell once, from the record stored last.
#include "xls/biff/sorted_cell_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record_stream.h"
#include "xls/biff/biff_opcodes.h"

namespace sorvanek::xls {
namespace {

using testing::Bytes;
using testing::RawRecord;
using testing::streamOf;

// The six bytes that open a single-cell record: row, column and format index, low byte first. The
// index is 0, the one format that decodeSorted sets up.
Bytes at(std::uint16_t row, std::uint16_t col) {
    return {static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(row >> 8), static_cast<std::uint8_t>(col),
            static_cast<std::uint8_t>(col >> 8), 0, 0};
}

// Takes `a` by value, so that calls can be nested on temporaries without touching a caller's
// bytes.
Bytes join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A BIFF8 LABEL with an 8-bit string.
RawRecord label(std::uint16_t row, std::uint16_t col, const std::string& text) {
    // The length is cast to one byte and its high byte is fixed at 0, so a text must stay under
    // 256 characters. The second 0 is the flags byte: one byte a character.
    Bytes body = join(at(row, col), {static_cast<std::uint8_t>(text.size()), 0, 0});
    body.insert(body.end(), text.begin(), text.end());
    return {opcode::kLabel, body};
}

// RK integers: the value shifted left by two, flag 2.
Bytes rk(std::int32_t value) {
    // The cast comes before the shift, so that a negative value is shifted as unsigned bits. 7
    // becomes 7 * 4 + 2 = 30, stored as 1E 00 00 00.
    const auto bits = static_cast<std::uint32_t>(value) << 2 | 2u;
    return {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
            static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

RawRecord number(std::uint16_t row, std::uint16_t col, std::int32_t value) {
    return {opcode::kRk, join(at(row, col), rk(value))};
}

// `values` must not be empty: the last column, which closes the record, is worked out from its
// size. Four values from column 1 give 1 + 4 - 1 = 4.
RawRecord mulRk(std::uint16_t row, std::uint16_t firstCol, std::vector<std::int32_t> values) {
    Bytes body = {static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(row >> 8),
                  static_cast<std::uint8_t>(firstCol), static_cast<std::uint8_t>(firstCol >> 8)};
    for (const std::int32_t value : values) body = join(join(body, {0, 0}), rk(value));
    const auto last = static_cast<std::uint16_t>(firstCol + values.size() - 1);
    return {opcode::kMulRk, join(body, {static_cast<std::uint8_t>(last), static_cast<std::uint8_t>(last >> 8)})};
}

RawRecord blank(std::uint16_t row, std::uint16_t col) { return {opcode::kBlank, at(row, col)}; }

// Writes cells and faults into one string, so that a test also sees where a fault came among the
// cells.
class Lines final : public CellSink {
public:
    Flow cell(const Cell& cell) override {
        text += std::to_string(cell.row) + "," + std::to_string(cell.col) + "=" + cellText(cell) + "\n";
        // Counts down before it compares: 3 stops at the third cell, while the default -1 moves
        // away from 0 and lets the whole sheet through.
        return --stopAfter == 0 ? Flow::Stop : Flow::Continue;
    }
    void fault(const Error& error) override { text += "fault: " + error.context + "\n"; }
    std::string text;
    int stopAfter = -1;
};

std::string decodeSorted(const std::vector<RawRecord>& records, int stopAfter = -1) {
    WorkbookGlobals globals;
    globals.biffVersion = 8;
    globals.formats.addXf(0);
    globals.formats.finish();
    std::vector<RawRecord> sheet = records;
    sheet.push_back({opcode::kEof, {}});
    const Bytes stream = streamOf(sheet);
    Lines lines;
    lines.stopAfter = stopAfter;
    CellDecoder decoder(globals, "sheet 1", lines);
    // The count handed over is that of the caller's records, without the EOF added behind them.
    const Flow flow = decodeInCellOrder(stream, 0, records.size(), decoder, lines);
    EXPECT_EQ(flow == Flow::Stop, stopAfter > 0);
    return lines.text;
}

struct OrderCase {
    const char* what;
    std::vector<RawRecord> records;
    const char* lines;
};

TEST(SortedCellRecordsTest, EachCellOnceInSheetOrderFromTheRecordStoredLast) {
    // The two 0xFF bytes say that the result is no number, and the leading 0 that it is text, held
    // by the STRING record that follows.
    const Bytes stringResult = {0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    // The fault names 0xE because the LABEL before it takes 4 header bytes, 6 of place, 3 of
    // string header and 1 character: 14. It is expected ahead of both cells, though its record is
    // stored between them.
    const OrderCase cases[] = {
        {"rows and columns out of order",
         {label(2, 0, "c"), label(0, 5, "b"), number(0, 1, 7), label(1, 3, "x")},
         "0,1=7\n0,5=b\n1,3=x\n2,0=c\n"},
        {"a cell stored twice keeps the later value",
         {label(0, 0, "first"), label(0, 0, "second")},
         "0,0=second\n"},
        {"a later blank cell empties it", {label(0, 0, "first"), blank(0, 0), label(0, 1, "kept")}, "0,1=kept\n"},
        {"a later cell inside a MULRK replaces one of its cells",
         {mulRk(3, 1, {1, 2, 3, 4}), label(3, 2, "inside"), label(3, 0, "left")},
         "3,0=left\n3,1=1\n3,2=inside\n3,3=3\n3,4=4\n"},
        {"a later MULRK replaces the cells it spans",
         {label(0, 2, "old"), label(0, 6, "right"), mulRk(0, 1, {1, 2, 3}), label(0, 0, "left")},
         "0,0=left\n0,1=1\n0,2=2\n0,3=3\n0,6=right\n"},
        {"overlapping MULRKs, each cell from the later one",
         {mulRk(1, 0, {1, 1, 1, 1}), mulRk(1, 2, {2, 2, 2}), mulRk(1, 1, {3})},
         "1,0=1\n1,1=3\n1,2=2\n1,3=2\n1,4=2\n"},
        {"a formula's text result follows it wherever the formula goes",
         {label(5, 0, "late"), {opcode::kFormula2, join(at(1, 0), join(stringResult, Bytes(6, 0)))},
          {opcode::kString, {3, 0, 0, 'a', 'b', 'c'}}, label(0, 0, "early")},
         "0,0=early\n1,0=abc\n5,0=late\n"},
        {"a record too short for its place is a fault and no cell",
         {label(1, 0, "b"), {opcode::kLabel, {0, 0}}, label(0, 0, "a")},
         "fault: sheet 1, record 0x0204 at 0xE: short text cell record\n0,0=a\n1,0=b\n"},
    };
    for (const OrderCase& c : cases) EXPECT_EQ(decodeSorted(c.records), c.lines) << c.what;
}

TEST(SortedCellRecordsTest, StopsWhenTheSinkSaysSo) {
    // The third cell is the first of the MULRK's three, so the stop falls inside a record and its
    // other two values must not come.
    EXPECT_EQ(decodeSorted({mulRk(2, 0, {1, 2, 3}), label(1, 0, "b"), label(0, 0, "a")}, 3), "0,0=a\n1,0=b\n2,0=1\n");
}

}  // namespace
}  // namespace sorvanek::xls
