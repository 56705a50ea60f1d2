#include "search/workbook_probe.h"

#include <optional>
#include <string>

#include "sorvanek/xls/workbook_reader.h"

namespace sorvanek::search {

namespace {

// The reader hands on only the cells that hold a value; the sink keeps the
// scan's position in the used range and yields for the empty cells in
// between, as a scan that fetched every cell would, in one batch for each
// run of them. A window that takes no turns is neither yielded to nor asked
// for its keyword cell by cell, and is handed only the cells whose kind of
// value could hold the keyword.
class ProbeSink final : public xls::CellSink {
public:
    ProbeSink(const KeywordSource& keyword, ProbeTurns& window, CellMatcher& matcher, bool everyMatch,
              MatchOutlet* outlet, std::size_t batchBytes, ProbeReport& report)
        : keyword_(keyword),
          window_(window),
          matcher_(matcher),
          everyMatch_(everyMatch),
          turns_(window.takesTurns()),
          asStored_(!turns_ && !everyMatch),
          outlet_(everyMatch ? outlet : nullptr),
          batchBytes_(batchBytes),
          report_(report) {
        // Without turns the keyword stays as it is: taken once, for the whole
        // workbook.
        if (!turns_) matcher_.followKeyword(keyword_);
    }

    xls::Flow beginSheet(const xls::SheetInfo& sheet, const xls::UsedRange& range) override {
        sheetName_ = sheet.name;
        range_ = range;
        row_ = 0;
        col_ = 0;
        sheetBegan_ = {report_.matches.size(), report_.faults, report_.firstFault};
        return xls::Flow::Continue;
    }

    // Without turns to take and with the first match enough, neither the
    // range nor the scan's place in it counts.
    bool takesCellsAsStored() const override { return asStored_; }

    void sheetWithdrawn() override {
        report_.matches.resize(sheetBegan_.matches);
        report_.faults = sheetBegan_.faults;
        report_.firstFault = sheetBegan_.firstFault;
    }

    xls::CellKinds kindsWanted() const override {
        return turns_ ? xls::kAllCellKinds : matcher_.kindsThatCouldMatch();
    }

    xls::Flow cell(const xls::Cell& cell) override {
        if (asStored_) {
            if (!matcher_.matches(cell)) return xls::Flow::Continue;
            report_.matches.push_back(CellMatch{sheetName_, cell.row, cell.col, xls::cellText(cell)});
            return xls::Flow::Stop;
        }
        if (cell.row < range_.firstRow || cell.col < range_.firstCol) return xls::Flow::Continue;
        const std::uint64_t row = cell.row - range_.firstRow;
        const std::uint64_t col = cell.col - range_.firstCol;
        // Outside the used range, or behind the scan: not a cell the scan
        // comes to (the reader gives neither).
        if (row >= range_.rowCount || col >= range_.colCount) return xls::Flow::Continue;
        if (row < row_ || (row == row_ && col < col_)) return xls::Flow::Continue;

        passEmptyCellsUntil(row, col);
        // The keyword is taken from the window before every cell: the user
        // may have edited it while the cells before yielded.
        if (turns_) matcher_.followKeyword(keyword_);
        if (matcher_.matches(cell)) {
            report_.matches.push_back(CellMatch{sheetName_, cell.row, cell.col, xls::cellText(cell)});
            if (!everyMatch_) return xls::Flow::Stop;
            if (outlet_ && !handOnWhenFull()) return xls::Flow::Stop;
        }
        if (turns_) window_.yield();
        col_ = col + 1;
        return xls::Flow::Continue;
    }

    xls::Flow endSheet(const xls::SheetInfo&) override {
        passEmptyCellsUntil(range_.rowCount, 0);
        if (turns_) window_.yield();
        return xls::Flow::Continue;
    }

    void fault(const xls::Error& error) override {
        if (report_.faults++ == 0) report_.firstFault = error;
    }

private:
    // Hands the matches gathered on once they weigh a batch; false when the
    // outlet wants no more.
    bool handOnWhenFull() {
        gathered_ += matchBytes(report_.matches.back());
        if (gathered_ < batchBytes_) return true;
        gathered_ = 0;
        report_.handedOn += report_.matches.size();
        const bool goOn = outlet_->take(report_.matches);
        report_.matches.clear();
        report_.cutShort = !goOn;
        return goOn;
    }

    // The yields of every position from the scan's one up to (row, col), row
    // ends included, in one batch: an empty cell never matches.
    void passEmptyCellsUntil(std::uint64_t row, std::uint64_t col) {
        const std::uint64_t colCount = range_.colCount;
        std::uint64_t yields = 0;
        if (row_ < row) {
            // The rest of this row and its end, then whole rows with theirs.
            yields = colCount - col_ + 1 + (row - row_ - 1) * (colCount + 1);
            row_ = row;
            col_ = 0;
        }
        yields += col - col_;
        col_ = col;
        if (turns_ && yields > 0) window_.yieldBatch(yields);
    }

    const KeywordSource& keyword_;
    ProbeTurns& window_;
    CellMatcher& matcher_;
    const bool everyMatch_;
    const bool turns_;
    const bool asStored_;
    MatchOutlet* const outlet_;
    const std::size_t batchBytes_;
    std::size_t gathered_ = 0;  // bytes of the matches not yet handed on
    ProbeReport& report_;
    std::string sheetName_;
    xls::UsedRange range_;
    std::uint64_t row_ = 0;  // the next position of the scan, from the range's top-left
    std::uint64_t col_ = 0;
    // What the report held when the sheet began, for a sheet withdrawn.
    struct {
        std::size_t matches = 0;
        std::size_t faults = 0;
        std::optional<xls::Error> firstFault;
    } sheetBegan_;
};

}  // namespace

ProbeReport probeWorkbook(std::span<const std::uint8_t> workbook, const KeywordSource& keyword, ProbeTurns& turns,
                          CellMatcher& matcher, bool everyMatch, std::string_view fileName, MatchOutlet* outlet,
                          std::size_t batchBytes) {
    matcher.beginWorkbook();
    ProbeReport report;
    ProbeSink sink(keyword, turns, matcher, everyMatch, outlet, batchBytes, report);
    // A workbook that cannot be examined gives no match, whatever the reason;
    // the cells already met answered for themselves.
    report.error = xls::readWorkbook(workbook, sink, fileName);
    return report;
}

}  // namespace sorvanek::search
