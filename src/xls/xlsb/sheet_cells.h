#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "xls/sheet_passes.h"

namespace sorvanek::xls::xlsb {

// The shared strings, one after another in `text`. An item costs only its
// end (a record of two bytes may make one), so that the table stays within
// a small multiple of its part.
struct SharedStrings {
    std::string text;
    std::vector<std::uint32_t> ends;  // of each item in `text`

    std::size_t size() const { return ends.size(); }
    std::string_view item(std::size_t index) const {
        const std::uint32_t begin = index == 0 ? 0 : ends[index - 1];
        return std::string_view(text).substr(begin, ends[index] - begin);
    }
};

// What the cells of every sheet are read with.
struct WorkbookContext {
    const SharedStrings* strings = nullptr;
    const std::vector<bool>* dateStyles = nullptr;  // by cell format: shows a date
    bool date1904 = false;
};

// One pass over a worksheet part's cell records (between the begin and the
// end of its sheet data), each handed to the visitor in the order stored:
// blank, RK, real, error, Boolean, text, shared-string and rich-text cells,
// the cached values of formulas, and the short forms of each. A number whose
// cell format shows a date is a date. A cell record too short for its type
// is left out and counted in the fault returned at the end.
std::optional<std::string> parseSheetCells(std::span<const std::uint8_t> part, const WorkbookContext& context,
                                           CellVisitor& visitor);

}  // namespace sorvanek::xls::xlsb
