// Containment as the search compares texts, on every platform: letter case,
// width and kana type do not count; nothing is trimmed; an empty text holds
// nothing and an empty needle is in every other text. The platforms compare
// with their own rules (ICU's case folding, the Windows locale's search), so
// a case may hold on one of them only.
#include "text/folded_needle.h"

#include <gtest/gtest.h>

#include <string>

namespace sorvanek::text {
namespace {

enum class Contained { No, Yes, OnPosixOnly };

struct ContainmentCase {
    std::string text;
    std::string needle;
    Contained contained;
};

bool expectedHere(Contained contained) {
#if defined(_WIN32)
    return contained == Contained::Yes;
#else
    return contained != Contained::No;
#endif
}

class Containment : public ::testing::TestWithParam<ContainmentCase> {};

TEST_P(Containment, FoldedTextHoldsTheFoldedNeedle) {
    const ContainmentCase& c = GetParam();
    FoldedNeedle needle;
    needle.update(c.needle);
    EXPECT_EQ(needle.isContainedIn(c.text), expectedHere(c.contained)) << "[" << c.text << "] / [" << c.needle << "]";
}

constexpr Contained Yes = Contained::Yes;
constexpr Contained No = Contained::No;

INSTANTIATE_TEST_SUITE_P(
    Texts, Containment,
    ::testing::Values(
        // Letter case, width and kana type.
        ContainmentCase{"ABC", "abc", Yes}, ContainmentCase{"abc", "ABC", Yes},
        ContainmentCase{"ＡＢＣ", "abc", Yes}, ContainmentCase{"abc", "ＡＢＣ", Yes},
        ContainmentCase{"xxＡｂＣxx", "aBc", Yes}, ContainmentCase{"カタカナ", "かたかな", Yes},
        ContainmentCase{"かたかな", "カタカナ", Yes}, ContainmentCase{"ｶﾀｶﾅ", "かたかな", Yes},
        ContainmentCase{"ガイド", "がいど", Yes},
        // A half-width kana and its voiced sound mark as one full-width kana:
        // wine's search, under which the Windows build is tested, keeps them
        // two characters.
        ContainmentCase{"ｶﾞｲﾄﾞ", "ガイド", Contained::OnPosixOnly},
        ContainmentCase{"漢字テスト", "てすと", Yes}, ContainmentCase{"汉字", "漢字", No},
        ContainmentCase{"报表2024.XLS", "报表", Yes}, ContainmentCase{"INDIGO", "indigo", Yes},
        // Where case folding and a locale's case rules part.
        ContainmentCase{"ıi", "I", Yes}, ContainmentCase{"ı", "i", No},
        ContainmentCase{"Straße", "STRASSE", Yes}, ContainmentCase{"café", "CAFE\xCC\x81", Yes},
        ContainmentCase{"cafe", "café", No}, ContainmentCase{"①②", "12", Yes},
        // Plain containment, spaces and empty texts.
        ContainmentCase{"report", "port", Yes}, ContainmentCase{"report", "ports", No},
        ContainmentCase{"  padded  ", "  ", Yes}, ContainmentCase{"a b", "  ", No},
        ContainmentCase{" x", "x ", No}, ContainmentCase{"x", "", Yes}, ContainmentCase{"", "", No},
        ContainmentCase{"", "x", No},
        // Bytes that are no UTF-8 (a file name in another encoding).
        ContainmentCase{"CAF\xE9.XLS", "caf\xE9", Yes}, ContainmentCase{"caf\xE9", "é", No},
        ContainmentCase{"caf\xC3\xA9\xFF", "CAFÉ", Yes}, ContainmentCase{"\xE3\x81", "\xE3\x81", Yes}));

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

// Texts of thousands of characters, which the Windows build searches first
// around the place its prefilter points at: the answer stays the one the
// whole text gives, where that place is a false lead, where the match lies
// far from it, and where a combining mark belongs to the match.
const std::string kLatin = repeated("lorem ipsum, dolor (sit) amet; ", 80);
const std::string kChinese = repeated("财务报表，库存盘点。", 200);

INSTANTIATE_TEST_SUITE_P(
    LongTexts, Containment,
    ::testing::Values(ContainmentCase{kLatin + "Lieferant VENDRAMIN S.R.L." + kLatin, "vendramin", Yes},
                      ContainmentCase{kLatin + "Vendrämin " + kLatin + "vendramin" + kLatin, "Vendramin", Yes},
                      ContainmentCase{kLatin + "Vendrämin " + kLatin, "Vendramin", No},
                      ContainmentCase{kLatin + "cafe\xCC\x81 " + kLatin, "CAFÉ", Yes},
                      ContainmentCase{kChinese + "翡翠湾" + kChinese, "翡翠湾", Yes},
                      ContainmentCase{kChinese + "翡翠 湾" + kChinese + "翡翠港" + kChinese, "翡翠湾", No},
                      ContainmentCase{kChinese + "翡翠港" + kChinese + "翡翠湾" + kChinese, "翡翠湾", Yes}));

TEST(FoldedNeedle, IsFoldedAgainOnlyWhenItsTextChanges) {
    FoldedNeedle needle;
    EXPECT_FALSE(needle.update(""));
    EXPECT_TRUE(needle.update("ＡＢＣ"));
    EXPECT_EQ(needle.folded(), "abc");
    EXPECT_TRUE(needle.isContainedIn("xabcx"));
    EXPECT_FALSE(needle.update("ＡＢＣ"));
    EXPECT_TRUE(needle.update("かな"));
    EXPECT_FALSE(needle.isContainedIn("xabcx"));
    EXPECT_TRUE(needle.isContainedIn("カナ"));
    EXPECT_TRUE(needle.update("abc"));
    EXPECT_EQ(needle.folded(), "abc");
}

// The folded form is what looks at the needle's characters (the cell
// matcher's choice of which values to turn into text).
TEST(FoldedNeedle, TheFoldedFormIsLowerCaseHalfWidthHiragana) {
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

}  // namespace
}  // namespace sorvanek::text
