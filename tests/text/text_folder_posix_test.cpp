// The ICU folder against ICU itself: the characters it passes by ICU, and
// texts folded in pieces as ICU folds them whole.
#include <gtest/gtest.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "text/text_folder.h"

namespace sorvanek::text {
namespace {

const UNormalizer2* nfkcCaseFolding() {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* normalizer = unorm2_getNFKCCasefoldInstance(&status);
    return U_SUCCESS(status) ? normalizer : nullptr;
}

// The folder passes ASCII (lower-cased) and CJK ideographs by ICU; that is
// sound only while ICU's folding would start a new segment before each of
// them, and leave the ideographs as they are with a new segment after them.
TEST(TextFolder, CharactersFoldedAroundIcuAreWhatIcuMakesOfThem) {
    const UNormalizer2* normalizer = nfkcCaseFolding();
    ASSERT_NE(normalizer, nullptr);
    for (UChar32 c = 0; c < 0x80; ++c) EXPECT_TRUE(unorm2_hasBoundaryBefore(normalizer, c)) << c;
    for (const auto& [first, last] : {std::pair<UChar32, UChar32>{0x3400, 0x4DBF}, {0x4E00, 0x9FFF}}) {
        for (UChar32 c = first; c <= last; ++c) EXPECT_TRUE(unorm2_isInert(normalizer, c)) << std::hex << c;
    }
}

// What ICU makes of the whole text at once, for texts without katakana.
std::string icuFolded(const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::u16string source(text.size() + 1, u'\0');
    int32_t length = 0;
    u_strFromUTF8(source.data(), static_cast<int32_t>(source.size()), &length, text.data(),
                  static_cast<int32_t>(text.size()), &status);
    source.resize(static_cast<std::size_t>(length));
    std::u16string folded(source.size() * 3 + 8, u'\0');
    length = unorm2_normalize(nfkcCaseFolding(), source.data(), static_cast<int32_t>(source.size()), folded.data(),
                              static_cast<int32_t>(folded.size()), &status);
    folded.resize(static_cast<std::size_t>(length));
    std::string out(folded.size() * 3 + 1, '\0');
    u_strToUTF8(out.data(), static_cast<int32_t>(out.size()), &length, folded.data(),
                static_cast<int32_t>(folded.size()), &status);
    EXPECT_TRUE(U_SUCCESS(status)) << text;
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// Texts where ASCII and ideographs meet what composes, decomposes, reorders
// or changes width: folded in pieces, as folded whole.
TEST(TextFolder, FoldingInPiecesEqualsFoldingTheWhole) {
    const std::vector<std::string> texts = {
        "Cafe\u0301", "CAFE\u0301 Bar", "e\u0301\u0323x", "A\u030A漢", "<\u0338=\u0338>\u0338", "漢\u0301",
        "漢\u0323\u0301Z", "Straße 北京", "Ａｂ翡翠湾", "翡\u3000翠", "ﬁnance ①②", "\u1100\u1161\u11A8A",
        "K\u212A\u212BΣΣ", "一不\U00020000x", "\u3400\u4DBF\u9FFF\u2F00", "İstanbul ǅ", "x\u200By\u00ADz",
        "合计7306.25元"};
    const std::unique_ptr<TextFolder> folder = makeTextFolder();
    for (const std::string& text : texts) {
        std::string folded;
        folder->fold(text, folded);
        EXPECT_EQ(folded, icuFolded(text)) << text;
    }
}

// The same for many texts drawn from pieces that compose, reorder or change
// width, put next to ASCII, ideographs and each other.
TEST(TextFolder, FoldingInPiecesEqualsFoldingTheWholeForDrawnTexts) {
    const std::vector<std::string> pieces = {
        "a", "E", "<", "=", "7", " ", "\u0301", "\u0323", "\u0338", "\u0304", "\u0345", "ü", "Ü", "ß", "ﬁ", "：", "，",
        "（", "。", "\u3000", "漢", "翡", "\u1100", "\u1161", "\u11A8", "가", "Å", "\u212B", "ǅ", "İ", "Σ", "ς", "①",
        "²", "\u200B", "\u00AD", "é", "ά", "\u0F71", "\u0F72", "\U0001D15E", "Ａ", "\uFF9E", "\u00A8"};
    std::mt19937 random(7306);
    const std::unique_ptr<TextFolder> folder = makeTextFolder();
    for (int i = 0; i < 5000; ++i) {
        std::string text;
        const auto length = 1 + random() % 10;
        for (std::size_t n = 0; n < length; ++n) text += pieces[random() % pieces.size()];
        std::string folded;
        folder->fold(text, folded);
        ASSERT_EQ(folded, icuFolded(text)) << text;
    }
}

}  // namespace
}  // namespace sorvanek::text
