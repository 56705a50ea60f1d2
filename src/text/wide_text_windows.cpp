#include "text/wide_text_windows.h"

#include <cstdint>

#include "text/utf16.h"

namespace sorvanek::text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void appendWide(char32_t codePoint, std::wstring& out) {
    if (codePoint < 0x10000) {
        out.push_back(static_cast<wchar_t>(codePoint));
        return;
    }
    const char32_t offset = codePoint - 0x10000;
    out.push_back(static_cast<wchar_t>(0xD800 + (offset >> 10)));
    out.push_back(static_cast<wchar_t>(0xDC00 + (offset & 0x3FF)));
}

// The code point of the UTF-8 sequence at `utf8[i]`, advancing `i` past it;
// U+FFFD for a byte that starts no valid sequence, which then counts alone.
// Surrogate values (ED A0 80 to ED BF BF) are accepted: they are what
// utf8FromWide writes for a surrogate without its partner.
char32_t decodeAt(std::string_view utf8, std::size_t& i) {
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    std::size_t length = 0;
    char32_t codePoint = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        ++i;
        return lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1Fu;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0Fu;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07u;
        smallest = 0x10000;
    } else {
        ++i;
        return kReplacement;
    }
    if (utf8.size() - i < length) {
        ++i;
        return kReplacement;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = static_cast<std::uint8_t>(utf8[i + k]);
        if ((next & 0xC0u) != 0x80u) {
            ++i;
            return kReplacement;
        }
        codePoint = (codePoint << 6) | (next & 0x3Fu);
    }
    if (codePoint < smallest || codePoint > 0x10FFFF) {
        ++i;
        return kReplacement;
    }
    i += length;
    return codePoint;
}

}  // namespace

std::string utf8FromWide(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const auto unit = static_cast<char32_t>(static_cast<std::uint16_t>(wide[i]));
        if (isHighSurrogate(unit) && i + 1 < wide.size()) {
            const auto low = static_cast<char32_t>(static_cast<std::uint16_t>(wide[i + 1]));
            if (isLowSurrogate(low)) {
                appendCodePointAsUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), out);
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
        appendWide(decodeAt(utf8, i), out);
    }
}

std::wstring wideFromUtf8(std::string_view utf8) {
    std::wstring out;
    assignWideFromUtf8(utf8, out);
    return out;
}

}  // namespace sorvanek::text
