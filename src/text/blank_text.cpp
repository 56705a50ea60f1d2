#include "text/blank_text.h"

#include <algorithm>
#include <array>

#include "text/utf8.h"

namespace sorvanek::text {

namespace {

struct Range {
    char32_t first;
    char32_t last;
};

// Unicode's Default_Ignorable_Code_Point (Unicode 15), the characters that
// NFKC case folding maps to nothing. Kept here rather than asked of the
// platform, so that the Windows build, whose comparison is the system's,
// takes the same inputs as blank; the POSIX tests hold it against ICU.
constexpr std::array<Range, 17> kFoldingToNothing = {{
    {0x00AD, 0x00AD},
    {0x034F, 0x034F},
    {0x061C, 0x061C},
    {0x115F, 0x1160},
    {0x17B4, 0x17B5},
    {0x180B, 0x180F},
    {0x200B, 0x200F},
    {0x202A, 0x202E},
    {0x2060, 0x206F},
    {0x3164, 0x3164},
    {0xFE00, 0xFE0F},
    {0xFEFF, 0xFEFF},
    {0xFFA0, 0xFFA0},
    {0xFFF0, 0xFFF8},
    {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A},
    {0xE0000, 0xE0FFF},
}};

}  // namespace

bool foldsToNothing(char32_t codePoint) {
    const auto after = std::upper_bound(kFoldingToNothing.begin(), kFoldingToNothing.end(), codePoint,
                                        [](char32_t value, const Range& range) { return value < range.first; });
    return after != kFoldingToNothing.begin() && codePoint <= std::prev(after)->last;
}

bool isBlankInput(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        char32_t codePoint = 0;
        const std::size_t length = decodeUtf8(text, at, codePoint);
        if (length == 0 || !foldsToNothing(codePoint)) return false;
        at += length;
    }
    return true;
}

}  // namespace sorvanek::text
