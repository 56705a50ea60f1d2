/*
 * Forwards a workbook's batches to the search events, emptying each; an empty batch sends nothing,
 * so it never starts a result.
 */
#include "search/result_stream.h"

#include <utility>

namespace sorvanek::search {

bool ResultStream::take(std::vector<CellMatch>& batch) {
    if (batch.empty()) return true;
    if (!begun_) {
        begun_ = true;
        events_.appendResult(SearchResult{path_, std::move(batch)});
    } else {
        events_.appendMatches(batch);
    }
    batch.clear();
    return true;
}

}  // namespace sorvanek::search
