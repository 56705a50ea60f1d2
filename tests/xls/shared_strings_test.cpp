#include "xls/biff/shared_strings.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sorvanek::xls {
namespace {

using Bytes = std::vector<std::uint8_t>;

void putU16(Bytes& out, std::size_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putU32(Bytes& out, std::size_t value) {
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

// An SST body and its CONTINUE bodies as a writer cuts them: at most `limit`
// bytes each, a string's characters carried on behind a fresh flags byte.
struct Table {
    std::vector<Bytes> fragments{Bytes{}};
    std::size_t limit;

    Table(std::size_t fragmentLimit, std::size_t count) : limit(fragmentLimit) {
        putU32(fragments[0], count);
        putU32(fragments[0], count);
    }
    // `text` in one byte a character (Latin-1), or in two when `wide`.
    void add(const std::u16string& text, bool wide) {
        const std::uint8_t flags = wide ? 0x01 : 0x00;
        if (fragments.back().size() + 3 > limit) fragments.emplace_back();
        putU16(fragments.back(), text.size());
        fragments.back().push_back(flags);
        for (const char16_t c : text) {
            if (fragments.back().size() + (wide ? 2 : 1) > limit) fragments.push_back(Bytes{flags});
            if (wide) {
                putU16(fragments.back(), c);
            } else {
                fragments.back().push_back(static_cast<std::uint8_t>(c));
            }
        }
    }
    std::size_t bytes() const {
        std::size_t size = 0;
        for (const Bytes& fragment : fragments) size += fragment.size();
        return size;
    }
};

// A large table whose every character grows the most it can into UTF-8
// (Latin-1 beyond ASCII to two bytes, CJK to three), its strings cut across
// CONTINUE records: every string whole, in order.
TEST(SharedStrings, LargeTableOfTheWidestCharactersAcrossContinueRecords) {
    constexpr std::size_t kStrings = 300;
    Table table(8224, kStrings);
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < kStrings; ++i) {
        const bool wide = i % 3 == 0;
        const std::size_t length = 1 + i * 7 % 1500;
        table.add(std::u16string(length, wide ? u'\u7FE1' : u'\u00E9'), wide);
        std::string utf8;
        for (std::size_t c = 0; c < length; ++c) utf8 += wide ? "\xE7\xBF\xA1" : "\xC3\xA9";
        expected.push_back(utf8);
    }
    const std::vector<Fragment> fragments(table.fragments.begin(), table.fragments.end());
    FragmentCursor cursor(fragments);
    SharedStrings strings;
    ASSERT_TRUE(strings.decode(cursor, table.bytes()));
    ASSERT_EQ(strings.size(), kStrings);
    for (std::size_t i = 0; i < kStrings; ++i) ASSERT_EQ(strings.at(i), expected[i]) << i;
}

// A count beyond the strings there are: those there are are kept, and the
// table says it ended early, whether the count is a little or very much too
// high.
TEST(SharedStrings, CountBeyondTheDataKeepsTheStringsThereAre) {
    for (const std::size_t count : {std::size_t{3}, std::size_t{0xFFFFFFFF}}) {
        Table table(8224, count);
        table.add(u"ab", false);
        table.add(u"\u4E2D", true);
        const std::vector<Fragment> fragments(table.fragments.begin(), table.fragments.end());
        FragmentCursor cursor(fragments);
        SharedStrings strings;
        EXPECT_FALSE(strings.decode(cursor, table.bytes())) << count;
        ASSERT_EQ(strings.size(), 2u) << count;
        EXPECT_EQ(strings.at(0), "ab");
        EXPECT_EQ(strings.at(1), "\xE4\xB8\xAD");
    }
}

// A string cut short by the data's end is left out; decoding again starts a
// new table.
TEST(SharedStrings, StringCutShortIsLeftOutAndDecodingAgainStartsAfresh) {
    Table table(8224, 2);
    table.add(u"first", false);
    table.add(u"second", false);
    table.fragments.back().resize(table.fragments.back().size() - 2);
    const std::vector<Fragment> fragments(table.fragments.begin(), table.fragments.end());
    FragmentCursor cursor(fragments);
    SharedStrings strings;
    EXPECT_FALSE(strings.decode(cursor, table.bytes()));
    ASSERT_EQ(strings.size(), 1u);
    EXPECT_EQ(strings.at(0), "first");

    Table other(8224, 1);
    other.add(u"other", false);
    const std::vector<Fragment> otherFragments(other.fragments.begin(), other.fragments.end());
    FragmentCursor otherCursor(otherFragments);
    EXPECT_TRUE(strings.decode(otherCursor, other.bytes()));
    ASSERT_EQ(strings.size(), 1u);
    EXPECT_EQ(strings.at(0), "other");
}

}  // namespace
}  // namespace sorvanek::xls
