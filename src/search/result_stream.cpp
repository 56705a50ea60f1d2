#include "search/result_stream.h"

#include <utility>

namespace sorvanek::search {

bool ResultStream::take(std::vector<CellMatch>& batch) {
    if (batch.empty()) return true;
    if (!begun_) {
        begun_ = true;
        window_.appendResult(SearchResult{path_, std::move(batch)});
    } else {
        window_.appendMatches(batch);
    }
    batch.clear();
    return true;
}

}  // namespace sorvanek::search
