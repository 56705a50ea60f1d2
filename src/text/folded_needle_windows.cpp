#include <windows.h>

#include <climits>

#include "text/folded_needle.h"
#include "text/wide_text_windows.h"

namespace sorvanek::text {

namespace {

// The user's locale's own search, blind to letter case, to full-width and
// half-width forms and to the two kana types: ＡＢＣ, ABC and abc are
// equal there, and so are カタカナ and かたかな.
constexpr DWORD kComparison = FIND_FROMSTART | LINGUISTIC_IGNORECASE | NORM_IGNOREWIDTH | NORM_IGNOREKANATYPE;

bool systemFinds(const std::wstring& needle, const std::wstring& text) {
    if (needle.size() > INT_MAX || text.size() > INT_MAX) return false;
    return FindNLSStringEx(LOCALE_NAME_USER_DEFAULT, kComparison, text.c_str(), static_cast<int>(text.size()),
                           needle.c_str(), static_cast<int>(needle.size()), nullptr, nullptr, nullptr, 0) >= 0;
}

}  // namespace

bool FoldedNeedle::update(const std::string& text) {
    if (text == text_) return false;
    text_ = text;
    folder_.fold(text_, folded_);
    return true;
}

// The system compares the texts as they are; each is converted to UTF-16
// into storage kept from call to call, as the probe asks this once per cell.
bool FoldedNeedle::isContainedIn(std::string_view text) {
    if (text.empty()) return false;
    if (text_.empty()) return true;
    thread_local std::wstring wideNeedle;
    thread_local std::wstring wideText;
    text::assignWideFromUtf8(text_, wideNeedle);
    text::assignWideFromUtf8(text, wideText);
    return systemFinds(wideNeedle, wideText);
}

// The system's comparison ignores letter case: such a text goes to it as any
// other does.
bool FoldedNeedle::isContainedInLowerAscii(std::string_view text) { return isContainedIn(text); }

}  // namespace sorvanek::text
