// The two passes that the XML and text formats share: cells stored out of
// order come sorted, once a place, with the value stored last, however
// many runs of decoding again their texts take.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "xls/sheet_passes.h"

namespace sorvanek::xls {
namespace {

struct Stored {
    std::uint32_t row, col;
    std::optional<std::string> text;  // none: a cell without a value
};

class Listing final : public CellSink {
public:
    explicit Listing(std::size_t stopAfter = SIZE_MAX) : stopAfter_(stopAfter) {}
    Flow cell(const Cell& cell) override {
        listed += std::to_string(cell.row) + "," + std::to_string(cell.col) + "=" +
                  (cell.text.size() > 16 ? std::string(cell.text.substr(0, 1)) + "*" + std::to_string(cell.text.size())
                                         : std::string(cell.text)) +
                  " ";
        return ++cells_ == stopAfter_ ? Flow::Stop : Flow::Continue;
    }
    void fault(const Error& error) override { faults += error.message() + "\n"; }
    std::string listed;
    std::string faults;

private:
    std::size_t stopAfter_;
    std::size_t cells_ = 0;
};

SheetPassOutcome readStored(const std::vector<Stored>& stored, CellSink& sink, int* parses = nullptr,
                            std::optional<std::string> fault = std::nullopt) {
    const SheetInfo info{0, "S", Visibility::Visible};
    return readSheetInTwoPasses(
        info, "sheet 1",
        [&](CellVisitor& visitor) -> std::optional<std::string> {
            if (parses != nullptr) ++*parses;
            for (const Stored& s : stored) {
                Cell cell;
                if (s.text) cell.text = *s.text;
                if (visitor.visit(s.row, s.col, s.text ? &cell : nullptr) == Flow::Stop) return std::nullopt;
            }
            return fault;
        },
        sink);
}

TEST(SheetPasses, CellsOutOfOrderComeSortedWithTheValueStoredLast) {
    // Texts of 400 KB: the cells to hand on are decoded again in several runs.
    const std::string big(400000, 'b'), other(400000, 'o');
    const std::vector<Stored> stored = {
        {2, 0, big},    {0, 1, "first"}, {1, 5, "gone"}, {0, 0, other}, {0, 1, "second"},
        {1, 5, std::nullopt}, {3, 2, other}, {1, 1, big},  {0, 0, "short"},  {2, 1, "c"},
    };
    Listing sink;
    int parses = 0;
    EXPECT_EQ(readStored(stored, sink, &parses), SheetPassOutcome::Reported);
    EXPECT_EQ(sink.listed, "0,0=short 0,1=second 1,1=b*400000 2,0=b*400000 2,1=c 3,2=o*400000 ");
    EXPECT_GT(parses, 3) << "all texts were held at once";
    EXPECT_EQ(sink.faults, "");

    // A stop asked in a later run ends the sheet there.
    Listing stopping(4);
    EXPECT_EQ(readStored(stored, stopping), SheetPassOutcome::Stopped);
    EXPECT_EQ(stopping.listed, "0,0=short 0,1=second 1,1=b*400000 2,0=b*400000 ");

    // A parse that ends in a fault: the cells before it, then the fault.
    Listing faulty;
    EXPECT_EQ(readStored(stored, faulty, nullptr, "cut short"), SheetPassOutcome::Reported);
    EXPECT_EQ(faulty.listed, sink.listed);
    EXPECT_EQ(faulty.faults, "damaged: sheet 1: cut short\n");
}


// Cells stored from the last to the first that name one long shared string:
// its text is pointed at, not held again for each cell, so one run decodes
// them all (one parse per cell before).
TEST(SheetPasses, CellsNamingOneLongSharedStringTakeOneRun) {
    const std::string shared(1 << 20, 's');
    constexpr std::uint32_t kCells = 2000;
    int parses = 0;
    Listing sink;
    const SheetPassOutcome outcome = readSheetInTwoPasses(
        SheetInfo{0, "S", Visibility::Visible}, "sheet 1",
        [&](CellVisitor& visitor) -> std::optional<std::string> {
            ++parses;
            for (std::uint32_t row = kCells; row-- > 0;) {
                Cell cell;
                cell.text = shared;
                cell.sharedString = 7;
                if (visitor.visit(row, 0, &cell) == Flow::Stop) break;
            }
            return std::nullopt;
        },
        sink);
    EXPECT_EQ(outcome, SheetPassOutcome::Reported);
    EXPECT_EQ(parses, 3);
    std::string expected;
    for (std::uint32_t row = 0; row < kCells; ++row) expected += std::to_string(row) + ",0=s*1048576 ";
    EXPECT_EQ(sink.listed, expected);
}

// The application's grid ends at row 1,048,576 and column XFD: a value past
// it is left out and said to be, once a sheet; a formatted blank past it is
// nothing to lose.
TEST(SheetPasses, CellsPastTheGridAreLeftOutAndNamed) {
    const struct {
        std::vector<Stored> stored;
        std::string listed;
        std::string faults;
    } cases[] = {
        {{{0, 0, "a"}, {kGridRows - 1, kGridColumns - 1, "corner"}}, "0,0=a 1048575,16383=corner ", ""},
        {{{0, 0, "a"}, {kGridRows, 0, "below"}, {0, kGridColumns, "right"}},
         "0,0=a ", "partly read: sheet 1: cells past row 1,048,576 or column XFD left out\n"},
        {{{1, 0, "b"}, {kGridRows + 5, 3, "below"}, {0, 0, "a"}},
         "0,0=a 1,0=b ", "partly read: sheet 1: cells past row 1,048,576 or column XFD left out\n"},
        {{{0, 0, "a"}, {kGridRows, 0, std::nullopt}}, "0,0=a ", ""},
    };
    for (const auto& c : cases) {
        Listing sink;
        EXPECT_EQ(readStored(c.stored, sink), SheetPassOutcome::Reported);
        EXPECT_EQ(sink.listed, c.listed);
        EXPECT_EQ(sink.faults, c.faults);
    }
}

}  // namespace
}  // namespace sorvanek::xls
