// How many columns a terminal or a console gives a character, and which
// characters draw nothing.
#include "text/columns.h"

#include <gtest/gtest.h>

namespace sorvanek::text {
namespace {

// Wide and full-width forms take two columns, a half-width katakana one. The marks U+0301 and
// U+0E31 take none, but U+093F, a vowel sign with a width of its own, takes one.
TEST(TextColumns, ColumnsOfCharacters) {
    const struct {
        char32_t codePoint;
        std::size_t columns;
    } cases[] = {
        {U'a', 1}, {U'é', 1}, {U'中', 2}, {U'。', 2}, {U'Ａ', 2}, {U'ｶ', 1}, {U'한', 2}, {0x0301, 0}, {0x20000, 2},
        {0x0E31, 0}, {0x093F, 1}, {0x1F680, 2}, {0x10FFFF, 1},
    };
    for (const auto& c : cases) EXPECT_EQ(columnsOf(c.codePoint), c.columns) << static_cast<unsigned>(c.codePoint);
}

// Neighbours pin the edges of the control ranges: 0x1F against the space, 0x9F against 0xA0.
// Zero-width and tag characters count as invisible too, as does the line separator U+2028.
TEST(TextColumns, InvisibleControls) {
    const struct {
        char32_t codePoint;
        bool invisible;
    } cases[] = {
        {0x00, true}, {U'\t', true}, {0x1F, true},  {U' ', false},   {0x7F, true},   {0x9F, true},
        {0xA0, false}, {0x200B, true}, {0x2028, true}, {0xFEFF, true}, {U'中', false}, {0xE0001, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isInvisibleControl(c.codePoint), c.invisible) << static_cast<unsigned>(c.codePoint);
    }
}

}  // namespace
}  // namespace sorvanek::text
