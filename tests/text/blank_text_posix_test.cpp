// The table of characters that fold to nothing, held against ICU: the
// folding that the POSIX build searches in, and Unicode's own property.
#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <memory>
#include <string>

#include "text/blank_text.h"
#include "text/text_folder.h"
#include "text/utf8.h"

namespace sorvanek::text {
namespace {

TEST(FoldsToNothing, IsWhatIcuFoldsToNothingForEveryCodePoint) {
    const std::unique_ptr<TextFolder> folder = makeTextFolder();
    std::string character;
    std::string folded;
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        character.clear();
        appendCodePointAsUtf8(c, character);
        folder->fold(character, folded);
        ASSERT_EQ(foldsToNothing(c), folded.empty()) << std::hex << static_cast<unsigned>(c);
        ASSERT_EQ(foldsToNothing(c), u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT))
            << std::hex << static_cast<unsigned>(c);
    }
}

}  // namespace
}  // namespace sorvanek::text
