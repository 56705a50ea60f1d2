#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sorvanek::search {

// Brings texts into the form in which the search compares them: letter case,
// full-width and half-width forms and the two kana types do not count
// (Unicode NFKC case folding, then katakana as hiragana). The input is UTF-8;
// bytes that are not valid UTF-8 (a file name in another encoding) are kept
// as they are, so such a name still compares equal to itself. ASCII and CJK
// ideographs take a fast path around ICU.
class TextFolder {
public:
    // Replaces `out` with the folded form of `text`.
    void fold(std::string_view text, std::string& out);

private:
    // Folds text[stretch, end) through ICU, if a stretch is open, and closes it.
    void flushStretch(std::string_view text, std::size_t& stretch, std::size_t end, std::string& out);
    void appendFoldedRun(std::string_view run, std::string& out);

    std::u16string source_;
    std::u16string folded_;
};

}  // namespace sorvanek::search
