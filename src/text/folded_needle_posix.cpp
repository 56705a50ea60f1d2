/*
 * Folds needle and text alike, so that a plain byte search settles containment.
 */
#include "text/folded_needle.h"

namespace sorvanek::text {

bool FoldedNeedle::update(const std::string& text) {
    if (text == text_) return false;
    text_ = text;
    folder_.fold(text_, folded_);
    return true;
}

bool FoldedNeedle::isContainedIn(std::string_view text) {
    if (text.empty()) return false;
    // True also for a needle of U+00AD alone, which folds to nothing.
    if (folded_.empty()) return true;
    folder_.fold(text, scratch_);
    return scratch_.find(folded_) != std::string::npos;
}

bool FoldedNeedle::isContainedInLowerAscii(std::string_view text) {
    if (text.empty()) return false;
    // `text` is not folded here: a capital in it would match nothing.
    return text.find(folded_) != std::string_view::npos;
}

}  // namespace sorvanek::text
