/*
 * Checks that a cursor over a list of byte fragments reads numbers and BIFF8 strings as though the
 * fragments were one run of bytes, except that characters carried into a later fragment begin
 * there with a fresh flags byte. One table of strings is decoded twice, into a growing std::string
 * and into caller-supplied room, and both readings must agree on success. The remaining tests pin
 * down the room's bound, what reads return after a failure, and the short string form.
 */
#include "xls/biff/continued_record.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace sorvanek::xls {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct StringCase {
    const char* what;
    std::vector<Bytes> fragments;
    bool ok;
    // On failure this is the part decoded before the data ran out, such as "ab" of five announced
    // characters.
    const char* text;  // what was read, UTF-8
};

// A BIFF8 string: character count (16 bits), flags, optional run count and
// phonetic size, characters, runs, phonetic data; a later fragment that
// carries on the characters starts with its own flags byte.
TEST(FragmentCursorTest, UnicodeStringsAcrossFragments) {
    // In the rich-text case, flags 0x0C announce one 4-byte run and 6 phonetic bytes. Of those 10
    // bytes, 3 end the first fragment and 7 make up the second, which has no flags byte because
    // the characters were already complete.
    const StringCase cases[] = {
        {"compressed", {{3, 0, 0x00, 'a', 'b', 'c'}}, true, "abc"},
        {"uncompressed", {{2, 0, 0x01, 0x2D, 0x4E, 0x87, 0x65}}, true, "中文"},
        {"empty", {{0, 0, 0x00}}, true, ""},
        {"Latin-1 beyond ASCII", {{2, 0, 0x00, 0xE9, 0xFC}}, true, "éü"},
        {"split, compressed then uncompressed",
         {{4, 0, 0x00, 'a', 'b'}, {0x01, 0x2D, 0x4E, 0x87, 0x65}},
         true,
         "ab中文"},
        {"split, uncompressed then compressed", {{3, 0, 0x01, 0x2D, 0x4E}, {0x00, 'x', 'y'}}, true, "中xy"},
        {"a fragment of flags alone", {{2, 0, 0x01}, {0x01}, {0x01, 'C', 0, 'D', 0}}, true, "CD"},
        {"rich-text runs and phonetic data stepped over, across fragments",
         {{2, 0, 0x0C, 1, 0, 6, 0, 0, 0, 'h', 'i', 0, 0, 0}, {0, 9, 9, 9, 9, 9, 9}},
         true,
         "hi"},
        {"surrogate pair", {{2, 0, 0x01, 0x3D, 0xD8, 0x00, 0xDE}}, true, "\xF0\x9F\x98\x80"},
        {"lone surrogate", {{1, 0, 0x01, 0x3D, 0xD8}}, true, "\xEF\xBF\xBD"},
        {"characters beyond the data", {{5, 0, 0x00, 'a', 'b'}}, false, "ab"},
        {"half a character at a fragment's end", {{2, 0, 0x01, 'a', 0, 'b'}, {0x01, 0}}, false, "a"},
        {"runs beyond the data", {{1, 0, 0x08, 5, 0, 'a', 1, 2}}, false, "a"},
        {"no flags byte", {{1, 0}}, false, ""},
    };
    for (const auto& c : cases) {
        std::vector<Fragment> fragments(c.fragments.begin(), c.fragments.end());
        FragmentCursor cursor(fragments);
        std::string text;
        EXPECT_EQ(cursor.readUnicodeString(text), c.ok) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
        if (c.ok) {
            EXPECT_TRUE(cursor.atEnd()) << c.what;
        }
        // Written in place, into room for twice the bytes there are to read.
        std::size_t bytes = 0;
        for (const Bytes& fragment : c.fragments) bytes += fragment.size();
        // Twice is enough: a one-byte character becomes at most 2 bytes of UTF-8, and a two-byte
        // unit at most 3.
        std::string room(2 * bytes, '\0');
        FragmentCursor inPlace(fragments);
        FragmentCursor::Utf8Room out{room.data(), room.data() + room.size()};
        EXPECT_EQ(inPlace.readUnicodeString(out), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(std::string(room.data(), out.at), c.text) << c.what;
        }
    }
}

TEST(FragmentCursorTest, StringWrittenInPlaceFailsWhereItsCharactersMightNotFit) {
    const Bytes body{3, 0, 0x01, 0x2D, 0x4E, 'a', 0, 'b', 0};
    const std::vector<Fragment> fragments{body};
    // The text needs only 3 + 1 + 1 = 5 bytes, but room is demanded for the worst case, 3 bytes
    // for each of 3 units, so 8 fails and 9 succeeds.
    for (const std::size_t size : {8u, 9u}) {
        std::string room(size, '\0');
        FragmentCursor cursor(fragments);
        FragmentCursor::Utf8Room out{room.data(), room.data() + room.size()};
        EXPECT_EQ(cursor.readUnicodeString(out), size == 9) << size;
        EXPECT_LE(out.at, out.end);
    }
}

TEST(FragmentCursorTest, FailureIsSticky) {
    const Bytes body{1, 2, 3};
    const std::vector<Fragment> fragments{body};
    FragmentCursor cursor(fragments);
    EXPECT_EQ(cursor.u16(), 0x0201);
    EXPECT_EQ(cursor.u16(), 0);
    EXPECT_FALSE(cursor.ok());
    // Byte 3 was never consumed, yet after the failed u16 it can't be read and atEnd() holds, so
    // only ok() tells a failure from a clean finish.
    EXPECT_EQ(cursor.u8(), 0);
    EXPECT_TRUE(cursor.atEnd());
}

TEST(FragmentCursorTest, NumbersMayStraddleFragments) {
    const Bytes first{0x78, 0x56}, second{0x34, 0x12, 0xAA};
    const std::vector<Fragment> fragments{first, second};
    FragmentCursor cursor(fragments);
    // Little-endian, with the second fragment's first byte taken as data, not as flags.
    EXPECT_EQ(cursor.u32(), 0x12345678u);
    EXPECT_EQ(cursor.u8(), 0xAA);
    EXPECT_TRUE(cursor.ok());
    EXPECT_TRUE(cursor.atEnd());
}

TEST(FragmentCursorTest, ShortStringsHaveAByteCountAndNoRuns) {
    const Bytes name{4, 0x08, 'S', 'h', 'e', 'e'};  // the rich-text bit means nothing here
    const std::vector<Fragment> fragments{name};
    FragmentCursor cursor(fragments);
    std::string text;
    // Were the bit honoured, 'S' and 'h' would be taken as a run count, leaving two bytes for four
    // characters.
    EXPECT_TRUE(cursor.readShortUnicodeString(text));
    EXPECT_EQ(text, "Shee");
}

}  // namespace
}  // namespace sorvanek::xls
