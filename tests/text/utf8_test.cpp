// The one UTF-8 decoder and encoder: every length, the edges of each range,
// and what is no UTF-8, with surrogate values refused or kept.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace sorvanek::text {
namespace {

TEST(Utf8, DecodesWellFormedSequencesOnly) {
    const struct {
        std::string bytes;
        std::size_t rejected;  // the length decoded, surrogates refused; 0: none
        std::size_t kept;      // the same, surrogates kept
        char32_t codePoint;    // when decoded
    } cases[] = {
        {"A", 1, 1, U'A'},
        {"\xC2\x80", 2, 2, 0x80},
        {"\xDF\xBF", 2, 2, 0x7FF},
        {"\xE0\xA0\x80", 3, 3, 0x800},
        {"\xED\x9F\xBF", 3, 3, 0xD7FF},
        {"\xED\xA0\x80", 0, 3, 0xD800},
        {"\xED\xBF\xBF", 0, 3, 0xDFFF},
        {"\xEE\x80\x80", 3, 3, 0xE000},
        {"\xF0\x90\x80\x80", 4, 4, 0x10000},
        {"\xF4\x8F\xBF\xBF", 4, 4, 0x10FFFF},
        {"\xF4\x90\x80\x80", 0, 0, 0},  // past U+10FFFF
        {"\xC0\xAF", 0, 0, 0},          // overlong
        {"\xE0\x9F\xBF", 0, 0, 0},      // overlong
        {"\xF0\x8F\xBF\xBF", 0, 0, 0},  // overlong
        {"\x80", 0, 0, 0},              // a continuation byte alone
        {"\xE4\xBD", 0, 0, 0},          // cut short
        {"\xE4\x41\xA0", 0, 0, 0},      // a continuation byte missing
        {"\xFF", 0, 0, 0},
    };
    for (const auto& c : cases) {
        for (const auto& [surrogates, expected] :
             {std::pair{Surrogates::Rejected, c.rejected}, std::pair{Surrogates::Kept, c.kept}}) {
            char32_t codePoint = 0;
            EXPECT_EQ(decodeUtf8(c.bytes, 0, codePoint, surrogates), expected) << ::testing::PrintToString(c.bytes);
            if (expected != 0) {
                EXPECT_EQ(codePoint, c.codePoint) << ::testing::PrintToString(c.bytes);
            }
        }
    }
}

TEST(Utf8, EncodingRoundTrips) {
    for (const char32_t codePoint : {U'\0', U'A', char32_t{0x7F}, char32_t{0x80}, char32_t{0x7FF}, char32_t{0x800},
                                     char32_t{0xFFFD}, char32_t{0x10000}, char32_t{0x10FFFF}}) {
        std::string bytes;
        appendCodePointAsUtf8(codePoint, bytes);
        char32_t decoded = 0;
        EXPECT_EQ(decodeUtf8(bytes, 0, decoded), bytes.size()) << static_cast<unsigned>(codePoint);
        EXPECT_EQ(decoded, codePoint);
    }
}

}  // namespace
}  // namespace sorvanek::text
