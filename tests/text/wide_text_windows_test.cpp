// UTF-8 and the Windows API's UTF-16: lossless both ways for every name the
// file system can hold, lone surrogates included.
#include "text/wide_text_windows.h"

#include <gtest/gtest.h>

#include <string>

namespace sorvanek::text {
namespace {

TEST(WideText, RoundTripsEveryUtf16String) {
    const std::wstring cases[] = {
        L"",
        L"plain.xls",
        L"\x62A5\x8868.xls",                // 报表.xls
        L"\xD83D\xDE00 smile",              // a surrogate pair: U+1F600
        L"lone \xD800 high",                // a high surrogate without its partner
        L"lone \xDC00 low",                 // a low one
        L"\xDC00\xD800",                    // the two in the wrong order: no pair
        std::wstring(L"nul\0inside", 10),
    };
    for (const std::wstring& wide : cases) EXPECT_EQ(wideFromUtf8(utf8FromWide(wide)), wide);
}

TEST(WideText, Utf8OfPairsAndLoneSurrogates) {
    EXPECT_EQ(utf8FromWide(L"\x62A5\x8868"), "报表");
    EXPECT_EQ(utf8FromWide(L"\xD83D\xDE00"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(utf8FromWide(L"\xD800"), "\xED\xA0\x80");
}

TEST(WideText, BytesThatAreNoUtf8BecomeReplacementCharacters) {
    const struct {
        std::string utf8;
        std::wstring wide;
    } cases[] = {
        {"a\xFF" "b", L"a\xFFFD" L"b"},
        {"\xC3", L"\xFFFD"},                         // cut short
        {"\xC0\xAF", L"\xFFFD\xFFFD"},               // overlong
        {"\xF4\x90\x80\x80", L"\xFFFD\xFFFD\xFFFD\xFFFD"},  // past U+10FFFF
        {"\xE4\xBD\xA0\xE5\xA5", L"\x4F60\xFFFD\xFFFD"},
    };
    for (const auto& c : cases) EXPECT_EQ(wideFromUtf8(c.utf8), c.wide) << c.utf8;
}

}  // namespace
}  // namespace sorvanek::text
