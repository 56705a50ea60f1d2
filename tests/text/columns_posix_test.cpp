// The width tables against ICU's character properties for every code point,
// so that a terminal on POSIX shows the status line as ICU measures it.
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <cstddef>

#include "text/columns.h"

namespace sorvanek::text {
namespace {

std::size_t icuColumns(UChar32 c) {
    const auto category = u_charType(c);
    if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK) return 0;
    const auto width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH ? 2 : 1;
}

TEST(TextColumnsAgainstIcu, EveryCodePoint) {
    std::size_t differences = 0;
    for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
        const auto c = static_cast<UChar32>(codePoint);
        const bool control = u_iscntrl(c) != 0;
        if (isInvisibleControl(codePoint) != control || (!control && columnsOf(codePoint) != icuColumns(c))) {
            if (++differences <= 10) ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(codePoint);
        }
    }
    EXPECT_EQ(differences, 0u);
}

}  // namespace
}  // namespace sorvanek::text
