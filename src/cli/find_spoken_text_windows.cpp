#include <windows.h>

#include "find_spoken_text.h"

namespace sorvanek::app {

namespace {

bool displaysSimplifiedChinese() {
    const LANGID language = GetUserDefaultUILanguage();
    return PRIMARYLANGID(language) == LANG_CHINESE &&
           (SUBLANGID(language) == SUBLANG_CHINESE_SIMPLIFIED || SUBLANGID(language) == SUBLANG_CHINESE_SINGAPORE);
}

}  // namespace

// Debian's mingw-w64 comes without gettext, so there are no catalogs to
// open: the one language besides English is the window's own.
void speakUserLanguage() {}

const char* spoken(const char* english) { return english; }

bool windowTextsAsTheyStand() {
    static const bool chinese = displaysSimplifiedChinese();
    return chinese;
}

}  // namespace sorvanek::app
