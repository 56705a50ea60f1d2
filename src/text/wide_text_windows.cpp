#include "text/wide_text_windows.h"

#include <cstdint>

#include "text/utf16.h"
#include "text/utf8.h"

namespace sorvanek::text {

std::string utf8FromWide(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const auto unit = static_cast<char32_t>(static_cast<std::uint16_t>(wide[i]));
        if (isHighSurrogate(unit) && i + 1 < wide.size()) {
            const auto low = static_cast<char32_t>(static_cast<std::uint16_t>(wide[i + 1]));
            if (isLowSurrogate(low)) {
                appendCodePointAsUtf8(codePointOfPair(unit, low), out);
                ++i;
                continue;
            }
        }
        appendCodePointAsUtf8(unit, out);
    }
    return out;
}

void assignWideFromUtf8(std::string_view utf8, std::wstring& out) {
    out.clear();
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        // Bounded: each step moves past at least one byte.
        const auto byte = static_cast<std::uint8_t>(utf8[i]);
        if (byte < 0x80) {
            out.push_back(static_cast<wchar_t>(byte));
            ++i;
            continue;
        }
        // A surrogate value is what utf8FromWide writes for a surrogate
        // without its partner; a byte that starts no sequence counts alone.
        char32_t codePoint = 0;
        const std::size_t length = decodeUtf8(utf8, i, codePoint, Surrogates::Kept);
        if (length == 0) {
            appendUtf16(kReplacementCharacter, out);
            ++i;
            continue;
        }
        appendUtf16(codePoint, out);
        i += length;
    }
}

std::wstring wideFromUtf8(std::string_view utf8) {
    std::wstring out;
    assignWideFromUtf8(utf8, out);
    return out;
}

}  // namespace sorvanek::text
