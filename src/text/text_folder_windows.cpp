#include <windows.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string_view>

#include "text/containment_prefilter.h"
#include "text/text_folder.h"
#include "text/utf8.h"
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

// Wine's search takes time that grows with the square of the text (a cell
// of 9,000 characters takes a second), so in a text longer than this a
// match is looked for first in a stretch around the place the prefilter
// points at.
constexpr std::size_t kLongText = 1024;
constexpr std::size_t kStretchMargin = 256;

// A place to cut the text at: before an ASCII space or punctuation mark, a
// CJK ideograph or a CJK comma or full stop. No locale joins one of those
// with the character before it (as a contraction, or as a letter with a
// combining mark after it), so a match inside the stretch between two such
// cuts is a match in the whole text too. "-" and "'" are passed over by word
// sorting and may stand inside a match: not a cut.
bool isCutAt(std::string_view text, std::size_t at) {
    const char c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
        if (c == '-' || c == '\'') return false;
        const bool alphanumeric = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        return c == ' ' || c == '\t' || (byte > 0x20 && byte < 0x7F && !alphanumeric);
    }
    char32_t codePoint = 0;
    if (decodeUtf8(text, at, codePoint) == 0) return false;
    return (codePoint >= 0x4E00 && codePoint <= 0x9FFF) || codePoint == 0x3001 || codePoint == 0x3002 ||
           codePoint == 0xFF0C;
}

// The stretch of `text` around `place` that reaches at least `before` bytes
// before it and kStretchMargin after it, from cut to cut; empty when that
// is the whole text.
std::string_view stretchAround(std::string_view text, std::size_t place, std::size_t before) {
    std::size_t begin = place > before ? place - before : 0;
    while (begin > 0 && !isCutAt(text, begin)) --begin;
    std::size_t end = std::min(text.size(), place + kStretchMargin);
    while (end < text.size() && !isCutAt(text, end)) ++end;
    if (begin == 0 && end == text.size()) return {};
    return text.substr(begin, end - begin);
}

class WindowsTextFolder final : public TextFolder {
public:
    void fold(std::string_view text, std::string& out) override;

    // The system compares the texts as they are; each is converted to
    // UTF-16 into storage kept from call to call, as the probe asks this
    // once per cell. Most cells are settled before that, by a test that says
    // no only where no locale's search could say yes.
    bool contains(std::string_view text, const std::string& needle, const std::string&) override {
        if (needle != prefilter_.needle()) {
            prefilter_.setNeedle(needle);
            assignWideFromUtf8(needle, wideNeedle_);
        }
        if (prefilter_.cannotContain(text)) return false;
        if (text.size() > kLongText) {
            if (const std::optional<std::size_t> place = prefilter_.placeToLook(text)) {
                const std::string_view stretch = stretchAround(text, *place, 4 * needle.size() + kStretchMargin);
                assignWideFromUtf8(stretch, wideText_);
                if (!stretch.empty() && systemFinds(wideNeedle_, wideText_)) return true;
            }
        }
        assignWideFromUtf8(text, wideText_);
        return systemFinds(wideNeedle_, wideText_);
    }

    // The text goes to the system as written: brought to lower case it
    // would no longer equal the keyword in every locale (in Turkish, "I"
    // and "i" are two letters).
    bool containsAscii(std::string& text, const std::string& needle, const std::string& foldedNeedle) override {
        return contains(text, needle, foldedNeedle);
    }

private:
    ContainmentPrefilter prefilter_;
    std::wstring wideNeedle_;
    std::wstring wideText_;
};

// Lower case, half width and hiragana, the three differences that the
// containment test ignores. The folded form serves only what looks at the
// needle's characters (whether a number's or an error's text could hold
// it); the comparison itself is the system's, in the user's locale. So the
// folding is the invariant one and must not depend on that locale: the
// Turkish lower case of "#DIV/0!" is "#dıv/0!", which no value's text
// holds. For the same reason the dotless ı folds to i: in Turkish it is the
// lower case of I.
void WindowsTextFolder::fold(std::string_view text, std::string& out) {
    out.clear();
    if (text.empty()) return;
    const std::wstring wide = wideFromUtf8(text);
    if (wide.size() > INT_MAX) return;
    constexpr DWORD kFlags = LCMAP_LOWERCASE | LCMAP_HALFWIDTH | LCMAP_HIRAGANA;
    const int length = static_cast<int>(wide.size());
    const int needed =
        LCMapStringEx(LOCALE_NAME_INVARIANT, kFlags, wide.c_str(), length, nullptr, 0, nullptr, nullptr, 0);
    if (needed <= 0) {
        out.assign(text);
        return;
    }
    std::wstring mapped(static_cast<std::size_t>(needed), L'\0');
    const int written = LCMapStringEx(LOCALE_NAME_INVARIANT, kFlags, wide.c_str(), length, mapped.data(), needed,
                                      nullptr, nullptr, 0);
    if (written <= 0) {
        out.assign(text);
        return;
    }
    mapped.resize(static_cast<std::size_t>(written));
    for (wchar_t& c : mapped) {
        if (c == L'\u0131' || c == L'\u0130') c = L'i';
    }
    out = utf8FromWide(mapped);
}

}  // namespace

std::unique_ptr<TextFolder> makeTextFolder() { return std::make_unique<WindowsTextFolder>(); }

}  // namespace sorvanek::text
