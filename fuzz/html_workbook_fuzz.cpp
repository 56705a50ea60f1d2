// Feeds any bytes, as a decoded page, to the HTML workbook reader: its
// cells keep the reader's promises (in the used range, in order, text never
// empty) whatever the tag soup.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "xls/html/html_workbook.h"

namespace {

using namespace sorvanek::xls;

class CheckingSink final : public CellSink {
public:
    Flow beginSheet(const SheetInfo&, const UsedRange& range) override {
        range_ = range;
        return Flow::Continue;
    }
    Flow cell(const Cell& cell) override {
        if (cell.text.empty()) std::abort();
        if (cell.row < range_.firstRow || cell.row - range_.firstRow >= range_.rowCount) std::abort();
        if (cell.col < range_.firstCol || cell.col - range_.firstCol >= range_.colCount) std::abort();
        if (any_ && (cell.row < row_ || (cell.row == row_ && cell.col <= col_))) std::abort();
        any_ = true;
        row_ = cell.row;
        col_ = cell.col;
        return Flow::Continue;
    }
    Flow endSheet(const SheetInfo&) override { return Flow::Continue; }

private:
    UsedRange range_;
    bool any_ = false;
    std::uint32_t row_ = 0;
    std::uint32_t col_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckingSink sink;
    if (html::readHtmlWorkbook(std::string_view(reinterpret_cast<const char*>(data), size), "page", sink)) std::abort();
    return 0;
}
