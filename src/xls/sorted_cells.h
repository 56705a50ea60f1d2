#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sorvanek/xls/cell.h"
#include "sorvanek/xls/workbook_reader.h"

namespace sorvanek::xls {

// Holds the cells of a worksheet whose writer stored them out of order, and
// hands them on row by row, left to right (cells at the same place in the
// order they came). Memory grows with the sheet's cells, that is with the
// size of the file; in-order sheets never come here.
class SortedCells final : public CellSink {
public:
    Flow cell(const Cell& cell) override;

    // Sorts and hands every held cell to `sink`; answers the sink's Flow.
    Flow replay(CellSink& sink);

private:
    struct Held {
        Cell cell;
        // Where a copied text lies in text_ (a shared string is not copied).
        std::size_t textBegin = 0;
        std::size_t textSize = 0;
    };

    std::vector<Held> cells_;
    std::string text_;
};

}  // namespace sorvanek::xls
