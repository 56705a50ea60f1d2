// Feeds any bytes to the workbook reader, and every cell's text through the
// formatting of values, so that both meet hostile input. The cells must keep
// the reader's promises: inside the sheet's used range, row by row and left
// to right, each place once, text never empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "sorvanek/xls/cell.h"
#include "sorvanek/xls/error.h"
#include "sorvanek/xls/workbook_reader.h"

namespace {

using namespace sorvanek::xls;

void require(bool promise) {
    if (!promise) std::abort();
}

class FormattingSink final : public CellSink {
public:
    Flow beginSheet(const SheetInfo& sheet, const UsedRange& range) override {
        text_ = sheet.name;
        range_ = range;
        hasPrevious_ = false;
        return Flow::Continue;
    }

    Flow cell(const Cell& cell) override {
        require(!range_.empty());
        require(cell.row >= range_.firstRow && cell.row - range_.firstRow < range_.rowCount);
        require(cell.col >= range_.firstCol && cell.col - range_.firstCol < range_.colCount);
        // A damaged file may store two cells at one place; only the last comes.
        if (hasPrevious_) {
            require(cell.row > previousRow_ || (cell.row == previousRow_ && cell.col > previousCol_));
        }
        hasPrevious_ = true;
        previousRow_ = cell.row;
        previousCol_ = cell.col;
        if (cell.kind == CellKind::Text) require(!cell.text.empty());

        text_.clear();
        appendCellText(cell, text_);
        return Flow::Continue;
    }

    void fault(const Error& error) override { text_ = error.message(); }

private:
    std::string text_;
    UsedRange range_;
    bool hasPrevious_ = false;
    std::uint32_t previousRow_ = 0;
    std::uint32_t previousCol_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FormattingSink sink;
    if (const std::optional<Error> error = readWorkbook(std::span<const std::uint8_t>(data, size), sink)) {
        require(!error->message().empty());
    }
    return 0;
}
