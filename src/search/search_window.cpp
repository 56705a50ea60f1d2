/*
 * Numbers the keyword's successive texts as calls find them.
 */
#include "search/search_window.h"

namespace sorvanek::search {

std::uint64_t SearchWindow::keywordRevision() const {
    const std::string& current = keyword();
    // The copy starts empty, so a first call with "abc" returns 1.
    if (current != seenKeyword_) {
        seenKeyword_ = current;
        ++seenKeywordRevision_;
    }
    return seenKeywordRevision_;
}

}  // namespace sorvanek::search
