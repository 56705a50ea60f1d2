/*
 * Checks how BIFF cell records turn into cell values, by running hand-written records through a
 * CellDecoder and comparing a plain text log. decode() sets up workbook globals with two cell
 * formats, lays the records out as a byte stream and feeds them one by one to the decoder, whose
 * cells and faults land in a Lines sink in the order they come. The tests are mostly tables of
 * records with the log they must give, so a case pins down value, position, order and faults at
 * once.
 */
#include "xls/biff/cell_decoder.h"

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

// Turns what the decoder hands over into one string, a line per call, so that a missing, extra or
// misplaced cell or fault shows up in a plain string comparison.
class Lines final : public CellSink {
public:
    Flow cell(const Cell& cell) override {
        text += std::to_string(cell.row) + "," + std::to_string(cell.col) + "=" + cellText(cell) + "\n";
        return Flow::Continue;
    }
    void fault(const Error&) override { text += "fault\n"; }
    std::string text;
};

// Runs the records as one sheet and returns the sink's log. With `dateXf1`, XF 1 gets number
// format 14, a built-in date, in place of 0; XF 0 keeps format 0 either way, so a case chooses
// between them by the XF index in its record.
std::string decode(int biff, const std::vector<RawRecord>& records, bool dateXf1 = false,
                   CellKinds kinds = kAllCellKinds) {
    WorkbookGlobals globals;
    globals.biffVersion = biff;
    globals.formats.addXf(0);
    globals.formats.addXf(dateXf1 ? 14 : 0);
    globals.formats.finish();
    const Bytes stream = streamOf(records);
    Lines lines;
    CellDecoder decoder(globals, "sheet 1", lines);
    // The filter is set before the first record, so that it holds for the whole sheet.
    decoder.handOnOnly(kinds);
    RecordReader reader(stream);
    Record record;
    while (reader.next(record)) decoder.onRecord(record, reader, lines);
    // A string formula still waiting for its STRING record is reported here as a fault; without
    // this call the case with the formula at the end of the sheet would give an empty log.
    decoder.finish();
    return lines.text;
}

// Row 1, column 2, XF 0, in the BIFF3-8 layout and the BIFF2 one (three
// attribute bytes).
const Bytes kAt{1, 0, 2, 0, 0, 0};
const Bytes kAt2{1, 0, 2, 0, 0, 0, 0};

// The first part is taken by value, so the shared position constants keep their bytes when they
// serve as prefixes.
Bytes join(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Little-endian 0x3FF8000000000000; its upper four bytes alone are the value in the RK double
// case.
const Bytes kDouble1_5{0, 0, 0, 0, 0, 0, 0xF8, 0x3F};  // 1.5

// `lines` is the whole log expected, so an empty string demands neither a cell nor a fault.
struct DecodeCase {
    const char* what;
    int biff;
    std::vector<RawRecord> records;
    const char* lines;
};

// In the FORMULA cases, 0xFFFF in the last two of the eight result bytes says that the result is
// no number, and the first byte tells what it is: 0 a string that follows in a STRING record, 1 a
// boolean, 2 an error, 3 an empty string. For 1 and 2 the third byte holds the value.
TEST(CellDecoderTest, EveryLayoutOfAValue) {
    // An RK value tells its form in the two lowest bits: bit 1 marks a signed integer in the upper
    // 30 bits, bit 0 a division by 100. So 0x80000002 gives -536870912, and 0x270F, which is 9999,
    // gives 2499 and then 24.99. Without bit 1 the bits are the upper half of a double.
    const DecodeCase cases[] = {
        {"NUMBER", 8, {{opcode::kNumber, join(kAt, kDouble1_5)}}, "1,2=1.5\n"},
        {"BIFF2 NUMBER", 2, {{opcode::kNumber2, join(kAt2, kDouble1_5)}}, "1,2=1.5\n"},
        {"BIFF2 INTEGER", 2, {{opcode::kInteger2, join(kAt2, {0xE8, 0x03})}}, "1,2=1000\n"},
        {"RK integer", 8, {{opcode::kRk, join(kAt, {0x02, 0, 0, 0x80})}}, "1,2=-536870912\n"},
        {"RK integer / 100", 8, {{opcode::kRk, join(kAt, {0x0F, 0x27, 0, 0})}}, "1,2=24.99\n"},
        {"RK double", 8, {{opcode::kRk, join(kAt, {0, 0, 0xF8, 0x3F})}}, "1,2=1.5\n"},
        {"MULRK", 8, {{opcode::kMulRk, {1, 0, 2, 0, 0, 0, 0x0A, 0, 0, 0, 0, 0, 0x0E, 0, 0, 0, 3, 0}}},
         "1,2=2\n1,3=3\n"},
        {"MULRK past the last column", 8,
         {{opcode::kMulRk, {1, 0, 0xFF, 0xFF, 0, 0, 0x0A, 0, 0, 0, 0, 0, 0x0E, 0, 0, 0, 0, 0}}},
         "fault\n1,65535=2\n"},
        {"MULRK of a wrong size", 8, {{opcode::kMulRk, {1, 0, 2, 0, 0, 0, 0x0A, 0, 0}}}, "fault\n"},
        {"BIFF8 LABEL", 8, {{opcode::kLabel, join(kAt, {2, 0, 1, 0x2D, 0x4E, 0x87, 0x65})}}, "1,2=中文\n"},
        {"BIFF5 LABEL", 5, {{opcode::kLabel, join(kAt, {3, 0, 'c', 'a', 0xE9})}}, "1,2=caé\n"},
        {"BIFF2 LABEL", 2, {{opcode::kLabel2, join(kAt2, {2, 'o', 'k'})}}, "1,2=ok\n"},
        {"BIFF5 RSTRING", 5, {{opcode::kRString, join(kAt, {2, 0, 'h', 'i', 1, 0, 0})}}, "1,2=hi\n"},
        {"empty LABEL: no value", 8, {{opcode::kLabel, join(kAt, {0, 0, 0})}}, ""},
        {"short LABEL", 8, {{opcode::kLabel, join(kAt, {9, 0, 0, 'a'})}}, "fault\n"},
        {"BOOLERR boolean", 8, {{opcode::kBoolErr, join(kAt, {1, 0})}}, "1,2=True\n"},
        {"BOOLERR error", 8, {{opcode::kBoolErr, join(kAt, {0x2A, 1})}}, "1,2=#N/A\n"},
        {"BOOLERR unknown error", 8, {{opcode::kBoolErr, join(kAt, {0x2B, 1})}}, "fault\n"},
        {"BIFF2 BOOLERR", 2, {{opcode::kBoolErr2, join(kAt2, {0x07, 1})}}, "1,2=#DIV/0!\n"},
        {"FORMULA number", 8, {{opcode::kFormula2, join(join(kAt, kDouble1_5), {0, 0, 0, 0, 0, 0, 0, 0})}},
         "1,2=1.5\n"},
        {"FORMULA boolean", 8,
         {{opcode::kFormula2, join(kAt, {1, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0})}}, "1,2=True\n"},
        {"FORMULA error", 8,
         {{opcode::kFormula2, join(kAt, {2, 0, 0x17, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0})}},
         "1,2=#REF!\n"},
        {"FORMULA empty string: no value", 8,
         {{opcode::kFormula2, join(kAt, {3, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0})}}, ""},
        {"FORMULA string, after a shared formula, and its STRING", 8,
         {{opcode::kFormula2, join(kAt, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0})},
          {opcode::kSharedFormula, {0, 0}},
          {opcode::kString, {2, 0, 0, 'o', 'k'}}},
         "1,2=ok\n"},
        {"FORMULA string carried on in a CONTINUE", 8,
         {{opcode::kFormula2, join(kAt, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0})},
          {opcode::kString, {3, 0, 0, 'a', 'b'}},
          {opcode::kContinue, {1, 0x2D, 0x4E}}},
         "1,2=ab中\n"},
        {"FORMULA string without its STRING", 8,
         {{opcode::kFormula2, join(kAt, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0})},
          {opcode::kNumber, join(kAt, kDouble1_5)}},
         "fault\n1,2=1.5\n"},
        {"FORMULA string at the end of the sheet", 8,
         {{opcode::kFormula2, join(kAt, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0})}}, "fault\n"},
        {"BIFF4 FORMULA and 8-bit STRING", 4,
         {{opcode::kFormula4, join(kAt, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0})},
          {opcode::kString, {2, 0, 'o', 'k'}}},
         "1,2=ok\n"},
        {"BIFF2 FORMULA and STRING", 2,
         {{opcode::kFormula2, join(kAt2, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0})}, {opcode::kString2, {2, 'o', 'k'}}},
         "1,2=ok\n"},
        {"a STRING with no formula before it", 8, {{opcode::kString, {2, 0, 0, 'o', 'k'}}}, ""},
        {"NUMBER that is not finite", 8, {{opcode::kNumber, join(kAt, {0, 0, 0, 0, 0, 0, 0xF0, 0x7F})}}, "fault\n"},
        {"short NUMBER", 8, {{opcode::kNumber, {1, 0, 2}}}, "fault\n"},
        {"LABELSST beyond the table", 8, {{opcode::kLabelSst, join(kAt, {0, 0, 0, 0})}}, "fault\n"},
        {"BLANK and MULBLANK: no value", 8,
         {{opcode::kBlank, kAt}, {opcode::kMulBlank, {1, 0, 2, 0, 0, 0, 0, 0, 3, 0}}}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(c.biff, c.records), c.lines) << c.what;
}

// A sink that looks at some kinds of value only is handed those; the
// records of the others are still read, and their faults reported.
TEST(CellDecoderTest, OnlyTheKindsAskedForAreHandedOnTheirFaultsAlways) {
    // Columns 2 to 7 of row 1 hold good values of the five kinds, and two broken records stand
    // before the last one. The string formula at the end shows that text from a STRING record is
    // filtered like text from a LABEL.
    const std::vector<RawRecord> records = {
        {opcode::kNumber, join(kAt, kDouble1_5)},
        {opcode::kNumber, join({1, 0, 3, 0, 1, 0}, kDouble1_5)},  // XF 1: a date
        {opcode::kLabel, join({1, 0, 4, 0, 0, 0}, {2, 0, 0, 'o', 'k'})},
        {opcode::kBoolErr, join({1, 0, 5, 0, 0, 0}, {1, 0})},
        {opcode::kBoolErr, join({1, 0, 6, 0, 0, 0}, {0x2A, 1})},
        {opcode::kNumber, join(kAt, {0, 0, 0, 0, 0, 0, 0xF0, 0x7F})},  // not finite
        {opcode::kBoolErr, join(kAt, {0x2B, 1})},                        // no such error
        {opcode::kFormula2, join({1, 0, 7, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0})},
        {opcode::kString, {2, 0, 0, 'n', 'o'}},
    };
    const struct {
        CellKinds kinds;
        const char* lines;
    } cases[] = {
        {kAllCellKinds, "1,2=1.5\n1,3=1900/1/1 12:00:00\n1,4=ok\n1,5=True\n1,6=#N/A\nfault\nfault\n1,7=no\n"},
        {kindBit(CellKind::Text), "1,4=ok\nfault\nfault\n1,7=no\n"},
        {kindBit(CellKind::Number), "1,2=1.5\nfault\nfault\n"},
        {kindBit(CellKind::Date) | kindBit(CellKind::Error), "1,3=1900/1/1 12:00:00\n1,6=#N/A\nfault\nfault\n"},
        {kindBit(CellKind::Boolean), "1,5=True\nfault\nfault\n"},
        {0, "fault\nfault\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(8, records, true, c.kinds), c.lines) << int{c.kinds};
}

TEST(CellDecoderTest, DateFormatsMakeDates) {
    // The same bytes are read twice below, and the format behind XF 1 alone decides between date
    // and number. The RK is 45351 * 4 + 2 = 0x0002C49E.
    const Bytes xf1{1, 0, 2, 0, 1, 0};
    const Bytes rk45351{0x9E, 0xC4, 0x02, 0};  // the integer 45351
    EXPECT_EQ(decode(8, {{opcode::kRk, join(xf1, rk45351)}}, true), "1,2=2024/2/29\n");
    EXPECT_EQ(decode(8, {{opcode::kRk, join(xf1, rk45351)}}, false), "1,2=45351\n");
    // BIFF2: the XF index sits in the first attribute byte; 63 defers to IXFE.
    const Bytes biff2Xf1{1, 0, 2, 0, 1, 0, 0};
    // 0x9AD5 is 39637, the serial of 2008/7/8 in the 1900 system.
    EXPECT_EQ(decode(2, {{opcode::kInteger2, join(biff2Xf1, {0xD5, 0x9A})}}, true), "1,2=2008/7/8\n");
    // 63 fills the six bits of the index, so the real one, here 1, comes in an IXFE record just
    // before the cell.
    const Bytes biff2Ixfe{1, 0, 2, 0, 63, 0, 0};
    EXPECT_EQ(decode(2, {{opcode::kIxfe2, {1, 0}}, {opcode::kInteger2, join(biff2Ixfe, {0xD5, 0x9A})}}, true),
              "1,2=2008/7/8\n");
}

}  // namespace
}  // namespace sorvanek::xls
