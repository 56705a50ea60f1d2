#include "xls/sorted_cells.h"

#include <algorithm>

namespace sorvanek::xls {

namespace {
bool isCopiedText(const Cell& cell) { return cell.kind == CellKind::Text && cell.sharedString == kNoSharedString; }
}  // namespace

Flow SortedCells::cell(const Cell& cell) {
    // Shared strings live as long as the workbook; other text lives only
    // during the call, so it is copied and its view rebuilt on the way out.
    Held held{cell, text_.size(), 0};
    if (isCopiedText(cell)) {
        text_.append(cell.text);
        held.textSize = cell.text.size();
        held.cell.text = {};
    }
    cells_.push_back(held);
    return Flow::Continue;
}

Flow SortedCells::replay(CellSink& sink) {
    std::stable_sort(cells_.begin(), cells_.end(), [](const Held& a, const Held& b) {
        return a.cell.row != b.cell.row ? a.cell.row < b.cell.row : a.cell.col < b.cell.col;
    });
    for (Held& held : cells_) {
        if (isCopiedText(held.cell)) held.cell.text = std::string_view(text_).substr(held.textBegin, held.textSize);
        if (sink.cell(held.cell) == Flow::Stop) return Flow::Stop;
    }
    return Flow::Continue;
}

}  // namespace sorvanek::xls
