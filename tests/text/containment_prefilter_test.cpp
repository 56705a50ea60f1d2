// The test that settles, before the locale's search is asked, that a text
// cannot contain a needle: never "cannot" where a search ignoring letter
// case, width and kana type finds the needle, in any locale tried.
#include "text/containment_prefilter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#if defined(_WIN32)
#include <windows.h>

#include "text/wide_text_windows.h"
#else
#include "text/text_folder.h"
#endif

namespace sorvanek::text {
namespace {

bool cannotContain(const std::string& text, const std::string& needle) {
    ContainmentPrefilter prefilter;
    prefilter.setNeedle(needle);
    return prefilter.cannotContain(text);
}

struct PrefilterCase {
    const char* text;
    const char* needle;
    bool cannot;
};

TEST(ContainmentPrefilter, SettlesPlainTextsAndLeavesTheRestToTheLocale) {
    const PrefilterCase cases[] = {
        // ASCII needles: settled by an ASCII search ignoring case, with the
        // characters a locale may pass over taken out of both texts.
        {"Lieferant Mario", "vendramin", true},
        {"Lieferant vendramin", "VENDRAMIN", false},
        {"翡翠湾 Vendramin S.R.L.", "vendramin", false},
        {"客户 Vendra min 翡翠", "vendramin", true},
        {"备注：无；partial shipment、かな", "vendramin", true},
        {"XS-2016-00605", "vendramin", true},
        {"XS-2016-00605", "xs2016", false},
        {"XS-2016-00605", "XS-2017", true},
        {"Ven-dramin", "vendramin", false},
        {"Vend\nramin", "VEND'RAMIN", false},
        {"ＶＥＮＤＲＡＭＩＮ", "vendramin", false},
        {"vendramin", "ＶＥＮＤ", false},
        {"Vend翡ramin", "vendramin", true},
        {"7306,25", "7306.25", true},
        {"-7306.25", "7306.25", false},
        {"合计7306.25元", "7306.25", false},
        // Latin letters with marks stand for up to three characters.
        {"bitte prüfen；Müller & Söhne", "vendramin", true},
        {"Müller", "MUELLER", false},
        {"Straße", "strasse", false},
        {"café", "cafe", false},
        {"cafe\xCC\x81", "cafex", false},  // a combining mark
        {"Ærø", "aero", false},
        {"Ærø", "aerox", false},
        {"Ærø!", "aerxyzwq", true},
        {"Copper wire 2.5 mm²", "vendramin", true},
        {"2.5 mm²", "MM2", false},
        // Characters whose comparison some locale changes: left to it.
        {"①②", "12", false},
        {"\xE2\x84\xAA" "elvin", "kelvin", false},  // KELVIN SIGN
        {"caf\xE9", "vendramin", false},            // no UTF-8
        {"x", "--", false},
        // Ideograph needles: settled when the text lacks the first one.
        {"金湾花园 2019年、Müller", "翡翠湾", true},
        {"翡翠港", "翡翠湾", false},
        {"ＡＢＣ、かな，カナ", "翡翠湾", true},
        {"\xEF\xA4\x80", "豈", false},  // a compatibility ideograph
        {"⺠", "民", false},             // a radical
        {"カナ", "かな", false},
        {"", "x", true},
        {"x", "", false},
    };
    for (const PrefilterCase& c : cases) {
        EXPECT_EQ(cannotContain(c.text, c.needle), c.cannot) << "[" << c.text << "] / [" << c.needle << "]";
    }
}

#if defined(_WIN32)
// The locales whose rules part most from plain case folding: Turkish i,
// German sharp s and umlauts as two letters (the phone book order),
// Hungarian and Danish letters of two characters, Chinese and Japanese.
const wchar_t* const kLocales[] = {L"en-US", L"tr-TR", L"de-DE", L"de-DE_phoneb", L"hu-HU", L"da-DK", L"zh-CN", L"ja-JP"};

bool searchFinds(const std::string& text, const std::string& needle) {
    constexpr DWORD kFlags = FIND_FROMSTART | LINGUISTIC_IGNORECASE | NORM_IGNOREWIDTH | NORM_IGNOREKANATYPE;
    const std::wstring wideText = wideFromUtf8(text);
    const std::wstring wideNeedle = wideFromUtf8(needle);
    for (const wchar_t* locale : kLocales) {
        if (FindNLSStringEx(locale, kFlags, wideText.c_str(), static_cast<int>(wideText.size()), wideNeedle.c_str(),
                            static_cast<int>(wideNeedle.size()), nullptr, nullptr, nullptr, 0) >= 0)
            return true;
    }
    return false;
}
#else
bool searchFinds(const std::string& text, const std::string& needle) {
    static const std::unique_ptr<TextFolder> folder = makeTextFolder();
    std::string folded;
    folder->fold(needle, folded);
    return folder->contains(text, needle, folded);
}
#endif

// Texts and needles drawn from pieces that stress the rules: ASCII of both
// cases, the characters word sorting weighs apart, controls, letters that
// fold to two, full-width and circled forms, ideographs with their radical
// and compatibility twins, kana with their marks.
TEST(ContainmentPrefilter, NeverSaysCannotWhereTheSearchFinds) {
    const std::vector<std::string> pieces = {
        "a", "A", "e", "i", "I", "k", "s", "ss", "n", "1", "2", ".", " ", "-", "'", "\n", "\t", "\x01",
        "\xC3\x9F",          // ß
        "\xC4\xB1",          // ı
        "\xC4\xB0",          // İ
        "\xE2\x84\xAA",      // Kelvin sign
        "\xC3\xA6", "ae",    // æ
        "aa", "\xC3\xA5",    // å
        "cs", "dzs", "\xC3\xBC", "ue", "u",  // ü
        "\xC2\xB2", "\xC2\xBD", "/", "\xC2\xA0",  // ², ½, no-break space
        "\xEF\xBC\xA1",      // Ａ
        "\xEF\xBC\x8D",      // full-width hyphen-minus
        "\xE2\x91\xA0",      // ①
        "\xC2\xAD",          // soft hyphen
        "\xE2\x80\x8B",      // zero-width space
        "翡", "翠", "湾", "民", "⺠", "\xEF\xA4\x80", "豈", "金",
        "か", "カ", "ｶ", "ー", "゛", "　", "、", "가",
    };
    std::mt19937 random(12);
    std::uniform_int_distribution<std::size_t> piece(0, pieces.size() - 1);
    const auto draw = [&](std::size_t most) {
        std::string text;
        const std::size_t count = 1 + random() % most;
        for (std::size_t i = 0; i < count; ++i) text += pieces[piece(random)];
        return text;
    };
    std::size_t settled = 0;
    for (int round = 0; round < 20000; ++round) {
        const std::string needle = draw(3);
        const std::string text = draw(8);
        if (!cannotContain(text, needle)) continue;
        ++settled;
        EXPECT_FALSE(searchFinds(text, needle)) << "[" << text << "] / [" << needle << "]";
    }
    EXPECT_GT(settled, 1000u);  // the draw reaches the settled cases at all
}

}  // namespace
}  // namespace sorvanek::text
