#include <gtest/gtest.h>

#include <string>

#include "text/blank_text.h"

namespace sorvanek::text {
namespace {

TEST(BlankInput, SpacesAndCharactersThatFoldToNothing) {
    const struct {
        std::string text;
        bool blank;
    } cases[] = {
        {"", true},
        {"   ", true},
        {"\u00AD", true},                    // soft hyphen
        {" \u200B\u200D\uFEFF ", true},      // zero width space, joiner, byte order mark
        {"\U000E0041\U000E007F", true},      // tags
        {"\u200Ba", false},
        {"\u3000", false},                   // an ideographic space is a character of its own
        {"\t", false},
        {"\xad", false},                     // a byte that is no UTF-8
        {"\u00AE", false},                   // beside the soft hyphen
        {"\u2070", false},                   // past the last of U+2060..U+206F
    };
    for (const auto& c : cases) EXPECT_EQ(isBlankInput(c.text), c.blank) << c.text;
}

}  // namespace
}  // namespace sorvanek::text
