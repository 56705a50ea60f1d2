// What a workbook costs to read, as counts rather than time: the memory a
// read takes stays a fraction of the file (of the sheet's XML for the zip
// formats) whatever order its cells are in and however many CONTINUE
// records it holds, and running out of memory makes the one workbook
// unreadable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "allocation_meter.h"
#include "sorvanek/xls/workbook_reader.h"
#include "record_stream.h"
#include "support/fixtures.h"
#include "xls/biff/biff_opcodes.h"

namespace sorvanek::xls {
namespace {

using sorvanek::testing::AllocationMeter;
using testing::appendRecord;
using testing::Bytes;
using testing::put16;
using testing::put32;

Bytes bof(std::uint16_t kind) {
    Bytes body;
    for (const std::size_t field : {std::size_t{0x0600}, std::size_t{kind}, std::size_t{0x0DBB}, std::size_t{1996}}) {
        put16(body, field);
    }
    put32(body, 0);
    put32(body, 6);
    return body;
}

// A bare BIFF8 stream: globals (a BOUNDSHEET, then `globalsTail`) and one
// worksheet "S" holding the records `cells`.
Bytes workbookOf(const Bytes& globalsTail, const Bytes& cells) {
    const Bytes boundSheetName = {1, 0, 'S'};
    const std::size_t globalsSize = 4 + 16 + 4 + 6 + boundSheetName.size() + globalsTail.size() + 4;
    Bytes stream;
    appendRecord(stream, opcode::kBof, bof(0x0005));
    Bytes boundSheet;
    put32(boundSheet, globalsSize);
    put16(boundSheet, 0);
    boundSheet.insert(boundSheet.end(), boundSheetName.begin(), boundSheetName.end());
    appendRecord(stream, opcode::kBoundSheet, boundSheet);
    stream.insert(stream.end(), globalsTail.begin(), globalsTail.end());
    appendRecord(stream, opcode::kEof);
    EXPECT_EQ(stream.size(), globalsSize);
    appendRecord(stream, opcode::kBof, bof(0x0010));
    stream.insert(stream.end(), cells.begin(), cells.end());
    appendRecord(stream, opcode::kEof);
    return stream;
}

Bytes mulRk(std::size_t row, std::size_t firstCol, std::size_t count) {
    Bytes body;
    put16(body, row);
    put16(body, firstCol);
    for (std::size_t i = 0; i < count; ++i) {
        put16(body, 0);
        put32(body, ((row + i) << 2) | 2);  // an RK integer
    }
    put16(body, firstCol + count - 1);
    return body;
}

class CountingSink final : public CellSink {
public:
    Flow cell(const Cell& cell) override {
        const std::uint64_t place = (std::uint64_t{cell.row} << 16) | cell.col;
        if (cells > 0 && place <= last) ++outOfOrder;
        last = place;
        ++cells;
        if (cell.kind == CellKind::Text) texts += std::string(cell.text) + ";";
        return Flow::Continue;
    }
    void fault(const Error&) override { ++faults; }
    std::size_t cells = 0;
    std::size_t outOfOrder = 0;
    std::size_t faults = 0;
    std::uint64_t last = 0;
    std::string texts;
};

#define REQUIRE_METER() \
    if (!sorvanek::testing::allocationMeterAvailable()) GTEST_SKIP() << "no allocation meter under AddressSanitizer"

// Rows stored from the last to the first, eight numbers each (a MULRK of
// 58 bytes): every cell decoded once held would take over 50 bytes.
TEST(WorkbookCostTest, CellsOutOfOrderTakeAFractionOfTheFile) {
    REQUIRE_METER();
    constexpr std::size_t kRows = 60000;
    constexpr std::size_t kCols = 8;
    Bytes cells;
    for (std::size_t row = kRows; row-- > 0;) appendRecord(cells, opcode::kMulRk, mulRk(row, 0, kCols));
    const Bytes stream = workbookOf({}, cells);

    CountingSink sink;
    std::size_t peak = 0;
    {
        AllocationMeter meter;
        EXPECT_FALSE(readWorkbook(stream, sink));
        peak = meter.peakBytes();
    }
    EXPECT_EQ(sink.cells, kRows * kCols);
    EXPECT_EQ(sink.outOfOrder, 0u);
    EXPECT_LT(peak, stream.size() / 2) << "a file of " << stream.size() << " bytes";
}

// A shared-string table and a formula's string result, each followed by a
// run of empty CONTINUE records: nothing is kept for them.
TEST(WorkbookCostTest, RunsOfEmptyContinueRecordsTakeNoMemory) {
    REQUIRE_METER();
    constexpr std::size_t kRun = 200000;
    Bytes globals;
    appendRecord(globals, opcode::kSst, {1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 'h', 'i'});
    for (std::size_t i = 0; i < kRun; ++i) appendRecord(globals, opcode::kContinue);
    Bytes cells;
    appendRecord(cells, opcode::kLabelSst, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    appendRecord(cells, opcode::kFormula2, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0});
    appendRecord(cells, opcode::kString, {2, 0, 0});  // its two characters come after the run
    for (std::size_t i = 0; i < kRun; ++i) appendRecord(cells, opcode::kContinue);
    appendRecord(cells, opcode::kContinue, {0, 'o', 'k'});
    const Bytes stream = workbookOf(globals, cells);

    CountingSink sink;
    std::size_t peak = 0;
    {
        AllocationMeter meter;
        EXPECT_FALSE(readWorkbook(stream, sink));
        peak = meter.peakBytes();
    }
    EXPECT_EQ(sink.texts, "hi;ok;");
    EXPECT_LT(peak, stream.size() / 16) << "a file of " << stream.size() << " bytes";
}

// Sheet 2 of lo-xlsx-rows-descending.xls stores 10,000 rows from the last
// to the first, each cell naming one shared string of 4,000 characters;
// the sheet inflates to 517,900 bytes. Its cells decoded and held until
// sorted took about 100 MB.
TEST(WorkbookCostTest, XmlCellsOutOfOrderTakeInProportionToTheSheet) {
    REQUIRE_METER();
    constexpr std::size_t kSheetBytes = 517900;
    struct LongTexts final : CellSink {
        Flow beginSheet(const SheetInfo&, const UsedRange&) override {
            next = 0;
            return Flow::Continue;
        }
        Flow cell(const Cell& cell) override {
            if (cell.text.size() != 4000) return Flow::Continue;
            if (cell.row == next && cell.col == 0 && cell.text.starts_with("row after row")) ++inOrder;
            next = cell.row + 1;
            return Flow::Continue;
        }
        std::uint32_t next = 0;
        std::size_t inOrder = 0;
    };
    const std::vector<std::uint8_t> file = sorvanek::testing::fixtureData("lo-xlsx-rows-descending.xls");
    LongTexts sink;
    std::size_t peak = 0;
    {
        AllocationMeter meter;
        EXPECT_FALSE(readWorkbook(file, sink));
        peak = meter.peakBytes();
    }
    EXPECT_EQ(sink.inOrder, 10000u);
    EXPECT_LT(peak, 6 * kSheetBytes) << "a sheet of " << kSheetBytes << " bytes";
}

TEST(WorkbookCostTest, RunningOutOfMemoryMakesOnlyThatWorkbookUnreadable) {
    REQUIRE_METER();
    Bytes cells;
    for (std::size_t row = 100; row-- > 0;) appendRecord(cells, opcode::kMulRk, mulRk(row, 0, 4));
    const Bytes stream = workbookOf({}, cells);
    for (const std::size_t budget : {std::size_t{0}, std::size_t{64}, stream.size() / 8}) {
        CountingSink sink;
        std::optional<Error> error;
        {
            AllocationMeter meter;
            meter.failBeyond(budget);
            error = readWorkbook(stream, sink);
        }
        ASSERT_TRUE(error) << budget;
        EXPECT_EQ(error->kind, ErrorKind::OutOfMemory) << budget;
        EXPECT_EQ(error->message(), "cannot be examined: out of memory");
    }
    CountingSink sink;
    EXPECT_FALSE(readWorkbook(stream, sink));
    EXPECT_EQ(sink.cells, 400u);
}

}  // namespace
}  // namespace sorvanek::xls
