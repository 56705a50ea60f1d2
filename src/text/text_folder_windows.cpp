#include <windows.h>

#include <climits>

#include "text/text_folder.h"
#include "text/wide_text_windows.h"

namespace sorvanek::text {

// The user's locale maps the text to lower case, half width and hiragana,
// the three differences that the containment test (FindNLSStringEx, see
// folded_needle_windows.cpp) ignores. The folded form serves what looks at
// the needle's characters; the comparison itself is the system's.
void TextFolder::fold(std::string_view text, std::string& out) {
    out.clear();
    if (text.empty()) return;
    const std::wstring wide = text::wideFromUtf8(text);
    if (wide.size() > INT_MAX) return;
    constexpr DWORD kFlags = LCMAP_LOWERCASE | LCMAP_LINGUISTIC_CASING | LCMAP_HALFWIDTH | LCMAP_HIRAGANA;
    const int length = static_cast<int>(wide.size());
    const int needed =
        LCMapStringEx(LOCALE_NAME_USER_DEFAULT, kFlags, wide.c_str(), length, nullptr, 0, nullptr, nullptr, 0);
    if (needed <= 0) {
        out.assign(text);
        return;
    }
    std::wstring mapped(static_cast<std::size_t>(needed), L'\0');
    const int written = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, kFlags, wide.c_str(), length, mapped.data(), needed,
                                      nullptr, nullptr, 0);
    if (written <= 0) {
        out.assign(text);
        return;
    }
    mapped.resize(static_cast<std::size_t>(written));
    out = text::utf8FromWide(mapped);
}

}  // namespace sorvanek::text
