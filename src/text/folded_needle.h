#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "text/text_folder.h"

namespace sorvanek::text {

// A text looked for inside other texts (the keyword, the name filter), kept
// in folded form: folded once, and again only when its text has changed.
//
// Containment: a text contains the needle when its folded form holds the
// needle's folded form somewhere. An empty text never contains anything; an
// empty needle is contained in every other text.
class FoldedNeedle {
public:
    FoldedNeedle();

    // Takes `text` as the needle. True when it differs from the one before,
    // which is when it is folded anew.
    bool update(const std::string& text);

    const std::string& folded() const { return folded_; }

    // Whether `text` contains the needle.
    bool isContainedIn(std::string_view text);

    // The same for a text of ASCII characters only (the text of a number,
    // date, logical or error value); it may be brought to lower case.
    bool isContainedInAscii(std::string& text);

private:
    std::string text_;
    std::string folded_;
    std::unique_ptr<TextFolder> folder_;
};

}  // namespace sorvanek::text
