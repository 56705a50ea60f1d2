// A sink that holds a reader to the promises of its interface and aborts
// when one is broken: every cell lies inside its sheet's used range (unless
// the sink takes the cells as stored; a sheet is withdrawn only once begun;
// after a Stop nothing more of the sheet comes unless it is withdrawn), cells
// come row by row and left to right with each place once (of two cells
// stored at one place, the later one), a text cell is never empty. Each
// cell's text is formatted, so that the value formatting meets the input
// too.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "sorvanek/xls/cell.h"
#include "sorvanek/xls/error.h"
#include "sorvanek/xls/workbook_reader.h"

namespace sorvanek::xls::fuzzing {

inline void require(bool promise) {
    if (!promise) std::abort();
}

class PromiseCheckingSink final : public CellSink {
public:
    PromiseCheckingSink() = default;
    // One that takes the cells as stored (no used range) and stops at the
    // first cell of an odd row, so that the reader goes on past a Stop to
    // learn whether it stands, and withdraws sheets.
    static PromiseCheckingSink takingCellsAsStored() {
        PromiseCheckingSink sink;
        sink.asStored_ = true;
        return sink;
    }

    Flow beginSheet(const SheetInfo& sheet, const UsedRange& range) override {
        text_ = sheet.name;
        range_ = range;
        hasPrevious_ = false;
        inSheet_ = true;
        stopped_ = false;
        return Flow::Continue;
    }

    bool takesCellsAsStored() const override { return asStored_; }

    void sheetWithdrawn() override {
        require(asStored_ && inSheet_);
        inSheet_ = false;
        hasPrevious_ = false;
        stopped_ = false;
    }

    Flow endSheet(const SheetInfo&) override {
        require(!stopped_);
        inSheet_ = false;
        return Flow::Continue;
    }

    Flow cell(const Cell& cell) override {
        require(!stopped_);
        if (!asStored_) {
            require(!range_.empty());
            require(cell.row >= range_.firstRow && cell.row - range_.firstRow < range_.rowCount);
            require(cell.col >= range_.firstCol && cell.col - range_.firstCol < range_.colCount);
        }
        if (hasPrevious_) {
            require(cell.row > previousRow_ || (cell.row == previousRow_ && cell.col > previousCol_));
        }
        hasPrevious_ = true;
        previousRow_ = cell.row;
        previousCol_ = cell.col;
        if (cell.kind == CellKind::Text) require(!cell.text.empty());

        text_.clear();
        appendCellText(cell, text_);
        stopped_ = asStored_ && cell.row % 2 == 1;
        return stopped_ ? Flow::Stop : Flow::Continue;
    }

    void fault(const Error& error) override { text_ = error.message(); }

private:
    std::string text_;
    UsedRange range_;
    bool asStored_ = false;
    bool inSheet_ = false;
    bool hasPrevious_ = false;
    bool stopped_ = false;  // the sheet's last cell was answered Stop
    std::uint32_t previousRow_ = 0;
    std::uint32_t previousCol_ = 0;
};

// A reader's answer: nothing, or an error that says what it is.
inline void requireNamedError(const std::optional<Error>& error) {
    if (error) require(!error->message().empty());
}

}  // namespace sorvanek::xls::fuzzing
