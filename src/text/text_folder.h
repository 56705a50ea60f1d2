#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sorvanek::text {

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
    // A character folded on its own, as ICU folded it when last asked.
    struct FoldedCharacter {
        char32_t codePoint = 0;  // 0: none yet (ASCII never comes here)
        std::uint8_t size = 0;
        std::array<char, 11> bytes{};
    };

    // Folds text[segment, end), if a segment is open, and closes it.
    void flushSegment(std::string_view text, std::size_t& segment, std::size_t end, std::string& out);
    void appendFoldedCharacter(std::string_view character, char32_t codePoint, std::string& out);
    void appendFoldedRun(std::string_view run, std::string& out);

    std::u16string source_;
    std::u16string folded_;
    std::array<FoldedCharacter, 256> foldedCharacters_{};
};

}  // namespace sorvanek::text
