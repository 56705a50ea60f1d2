/*
 * Keeps a needle beside its folded form and leaves the folding and the search to one folder.
 */
#include "text/folded_needle.h"

namespace sorvanek::text {

FoldedNeedle::FoldedNeedle() : folder_(makeTextFolder()) {}

bool FoldedNeedle::update(const std::string& text) {
    if (text == text_) return false;
    text_ = text;
    folder_->fold(text_, folded_);
    return true;
}

bool FoldedNeedle::isContainedIn(std::string_view text) {
    if (text.empty()) return false;
    // Asks the raw needle: one that merely folds to nothing still goes to the folder.
    if (text_.empty()) return true;
    return folder_->contains(text, text_, folded_);
}

bool FoldedNeedle::isContainedInAscii(std::string& text) {
    if (text.empty()) return false;
    if (text_.empty()) return true;
    return folder_->containsAscii(text, text_, folded_);
}

}  // namespace sorvanek::text
