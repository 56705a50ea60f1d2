#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "sorvanek/xls/cell.h"
#include "sorvanek/xls/error.h"
#include "sorvanek/xls/cell_sink.h"

namespace sorvanek::xls {

// Receives what a parse of one worksheet finds: each stored cell's place,
// with its value, or nullptr for a cell that holds none (a formatted blank,
// which still counts towards the used range).
class CellVisitor {
public:
    virtual ~CellVisitor() = default;
    virtual Flow visit(std::uint32_t row, std::uint32_t col, const Cell* value) = 0;
};

// The spreadsheet application's grid: a cell past it is left out.
inline constexpr std::uint32_t kGridRows = 1u << 20;     // 1,048,576
inline constexpr std::uint32_t kGridColumns = 1u << 14;  // 16,384: A to XFD

// A parse of one worksheet's content that hands its cells to the visitor in
// the order stored; returns the reason when it could not parse to the end
// (the cells before the fault have been handed on). Cells past the grid are
// handed on as they are (enough of them to tell that there are some). The
// text of a cell that names a shared string (`Cell::sharedString`) stays
// valid until the sheet has been read.
using SheetParse = std::function<std::optional<std::string>(CellVisitor&)>;

enum class SheetPassOutcome : std::uint8_t { Reported, Unreadable, Stopped };

// Reads a worksheet of a format without a stored used range in two passes of
// `parse`, as the BIFF reader does: the first finds the used range and
// whether the cells come row by row, the second hands them to the sink.
// When they do not come in order the second pass gathers the cells' places
// only, and further passes decode them again by place, a run at a time, so
// that the memory taken stays in proportion to the cells stored (the value
// stored last wins at a place held twice). `parse` must find the same cells
// each time. A fault is reported as `where` + ": " + reason; a sheet whose
// first cell cannot be reached is Unreadable and never begun. Cells past the
// grid are left out, and said to be (ErrorKind::PartlyRead), as the
// application leaves them out.
SheetPassOutcome readSheetInTwoPasses(const SheetInfo& info, const std::string& where, const SheetParse& parse,
                                      CellSink& sink);

// Counts a workbook's worksheets as they are read, for the rule that a
// workbook none of whose worksheets can be read is damaged.
class SheetTally {
public:
    void add(SheetPassOutcome outcome) {
        if (outcome == SheetPassOutcome::Reported) ++reported_;
        if (outcome == SheetPassOutcome::Unreadable) ++unreadable_;
    }
    std::uint32_t reported() const { return reported_; }
    std::optional<Error> verdict() const;

private:
    std::uint32_t reported_ = 0;
    std::uint32_t unreadable_ = 0;
};

}  // namespace sorvanek::xls
