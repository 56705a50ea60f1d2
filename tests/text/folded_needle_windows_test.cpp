// Containment through the system's locale-aware search: letter case, width
// and kana type do not count; nothing is trimmed; empty texts follow the
// engine's rule.
#include <gtest/gtest.h>

#include <string>

#include "text/folded_needle.h"

namespace sorvanek::text {
namespace {

// Drives FoldedNeedle from tables, with a new object for each row so that no row leans on an
// earlier one. The needle goes in through update() first; isContainedIn() or folded() is asked
// after that. The last test keeps one object across several updates, to pin what update() returns
// and that the old needle is gone.
TEST(WindowsContainment, IgnoresCaseWidthAndKanaType) {
    // The text is looked at before the needle when either is empty: "x" contains the empty needle,
    // but an empty text contains nothing, not even that.
    const struct {
        const char* text;
        const char* needle;
        bool contained;
    } cases[] = {
        {"ABC", "abc", true},           {"abc", "ABC", true},        {"ＡＢＣ", "abc", true},
        {"abc", "ＡＢＣ", true},        {"xxＡｂＣxx", "aBc", true}, {"カタカナ", "かたかな", true},
        {"かたかな", "カタカナ", true}, {"ｶﾀｶﾅ", "かたかな", true},  {"ガイド", "がいど", true},
        {"漢字テスト", "てすと", true}, {"汉字", "漢字", false},     {"报表2024.XLS", "报表", true},
        {"report", "port", true},       {"report", "ports", false},  {"  padded  ", "  ", true},
        {"a b", "  ", false},           {" x", "x ", false},         {"x", "", true},
        {"", "", false},                {"", "x", false},
    };
    for (const auto& c : cases) {
        FoldedNeedle needle;
        needle.update(c.needle);
        EXPECT_EQ(needle.isContainedIn(c.text), c.contained) << "[" << c.text << "] / [" << c.needle << "]";
    }
}

TEST(WindowsContainment, TheFoldedNeedleIsLowerCaseHalfWidthHiragana) {
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"ＡＢＣ", "abc"}, {"Report", "report"}, {"カタカナ", "かたかな"}, {"报表", "报表"}, {"", ""},
    };
    for (const auto& c : cases) {
        FoldedNeedle needle;
        needle.update(c.text);
        EXPECT_EQ(needle.folded(), c.folded) << c.text;
    }
}

TEST(WindowsContainment, ANewNeedleReplacesTheOldOne) {
    FoldedNeedle needle;
    EXPECT_TRUE(needle.update("ＡＢＣ"));
    // The same text again gives false, so the result tells whether the needle changed.
    EXPECT_FALSE(needle.update("ＡＢＣ"));
    EXPECT_TRUE(needle.isContainedIn("xabcx"));
    EXPECT_TRUE(needle.update("かな"));
    EXPECT_FALSE(needle.isContainedIn("xabcx"));
    EXPECT_TRUE(needle.isContainedIn("カナ"));
}

}  // namespace
}  // namespace sorvanek::text
