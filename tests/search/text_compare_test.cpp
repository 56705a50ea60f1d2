// Containment as the search compares texts: letter case, width and kana type
// do not count; nothing is trimmed; bytes that are no UTF-8 compare as bytes.
#include <gtest/gtest.h>

#include <string>

#include "search/folded_needle.h"

namespace sorvanek::search {
namespace {

struct ContainmentCase {
    std::string text;
    std::string needle;
    bool contained;
};

class Containment : public ::testing::TestWithParam<ContainmentCase> {};

TEST_P(Containment, FoldedTextHoldsTheFoldedNeedle) {
    const ContainmentCase& c = GetParam();
    FoldedNeedle needle;
    needle.update(c.needle);
    EXPECT_EQ(needle.isContainedIn(c.text), c.contained) << "[" << c.text << "] / [" << c.needle << "]";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Containment,
    ::testing::Values(
        ContainmentCase{"ABC", "abc", true}, ContainmentCase{"abc", "ABC", true},
        ContainmentCase{"ＡＢＣ", "abc", true}, ContainmentCase{"abc", "ＡＢＣ", true},
        ContainmentCase{"xxＡｂＣxx", "aBc", true}, ContainmentCase{"カタカナ", "かたかな", true},
        ContainmentCase{"かたかな", "カタカナ", true}, ContainmentCase{"ｶﾀｶﾅ", "かたかな", true},
        ContainmentCase{"ガイド", "がいど", true}, ContainmentCase{"ｶﾞｲﾄﾞ", "ガイド", true},
        ContainmentCase{"漢字テスト", "てすと", true}, ContainmentCase{"汉字", "漢字", false},
        ContainmentCase{"INDIGO", "indigo", true}, ContainmentCase{"ıi", "I", true},
        ContainmentCase{"ı", "i", false}, ContainmentCase{"Straße", "STRASSE", true},
        ContainmentCase{"café", "CAFE\xCC\x81", true}, ContainmentCase{"cafe", "café", false},
        ContainmentCase{"①②", "12", true}, ContainmentCase{"report", "port", true},
        ContainmentCase{"report", "ports", false}, ContainmentCase{"  padded  ", "  ", true},
        ContainmentCase{"a b", "  ", false}, ContainmentCase{" x", "x ", false},
        ContainmentCase{"x", "", true}, ContainmentCase{"", "", false}, ContainmentCase{"", "x", false},
        ContainmentCase{"CAF\xE9.XLS", "caf\xE9", true}, ContainmentCase{"caf\xE9", "é", false},
        ContainmentCase{"caf\xC3\xA9\xFF", "CAFÉ", true}, ContainmentCase{"\xE3\x81", "\xE3\x81", true}));

// update() tells whether the given text differs from the last one, not whether the folded form
// does: "abc" after the full-width letters returns true though both fold to "abc". A new needle
// already stands for the empty text, so a first update with "" changes nothing.
TEST(FoldedNeedle, IsFoldedAgainOnlyWhenItsTextChanges) {
    FoldedNeedle needle;
    EXPECT_FALSE(needle.update(""));
    EXPECT_TRUE(needle.update("ＡＢＣ"));
    EXPECT_EQ(needle.folded(), "abc");
    EXPECT_FALSE(needle.update("ＡＢＣ"));
    EXPECT_TRUE(needle.update("abc"));
    EXPECT_EQ(needle.folded(), "abc");
}

}  // namespace
}  // namespace sorvanek::search
