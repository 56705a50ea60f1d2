/*
 * Default query steps of a store, built on the virtual lookups that a concrete store supplies.
 * Text ids come first, then the workbooks whose cells hold them, then those cells. The last two
 * steps share `gathered_`, so cellsOfWorkbooks has to follow workbooksWithTexts.
 */
#include "index/index_store.h"

#include <algorithm>

#include "text/folded_needle.h"

namespace sorvanek::index {

IndexStatus IndexStore::textsHolding(const std::string& keyword, std::vector<std::int64_t>& out) {
    text::FoldedNeedle needle;
    needle.update(keyword);
    // The store may offer texts that don't match, so the needle confirms each.
    IndexStatus status = textsContaining(needle.folded(), [&](std::int64_t id, std::string_view text) {
        if (needle.isContainedIn(text)) out.push_back(id);
    });
    std::sort(out.begin(), out.end());
    return status;
}

IndexStatus IndexStore::workbooksWithTexts(const std::vector<std::int64_t>& ids, bool firstOnly,
                                           std::vector<std::int64_t>& out) {
    out.clear();
    gathered_.clear();
    IndexStatus status = cellsWithTexts(ids, firstOnly, [&](std::int64_t workbook, std::int64_t order, const CellRecord& cell) {
        gathered_.push_back(GatheredCell{workbook, order, cell});
        out.push_back(workbook);
    });
    std::sort(out.begin(), out.end());
    // Workbooks 7, 3, 7, one entry per cell, become 3, 7.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return status;
}

IndexStatus IndexStore::cellsOfWorkbooks(const std::vector<std::int64_t>& workbooks, const CellVisitor& visit) {
    for (const GatheredCell& gathered : gathered_) {
        // Needs `workbooks` in ascending order.
        if (std::binary_search(workbooks.begin(), workbooks.end(), gathered.workbook)) {
            visit(gathered.workbook, gathered.order, gathered.cell);
        }
    }
    // A second call would visit nothing.
    gathered_.clear();
    return std::nullopt;
}

}  // namespace sorvanek::index
