#include <windows.h>

#include <climits>

#include "text/containment_prefilter.h"
#include "text/text_folder.h"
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
