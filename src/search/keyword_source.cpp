/*
 * Derives a revision number from changes of the keyword.
 */
#include "search/keyword_source.h"

namespace sorvanek::search {

std::uint64_t KeywordSource::keywordRevision() const {
    const std::string& current = keyword();
    // A change undone between two calls goes uncounted.
    if (current != seenKeyword_) {
        seenKeyword_ = current;
        ++seenKeywordRevision_;
    }
    return seenKeywordRevision_;
}

}  // namespace sorvanek::search
