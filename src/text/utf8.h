#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sorvanek::text {

// Writes the UTF-8 form of `codePoint` (at most U+10FFFF) at `p`, which has
// room for 4 bytes, and returns the position after it. A surrogate value is
// written as the three bytes of its number, which only the wide-text
// conversions of Windows file names ask for.
inline char* encodeUtf8(char32_t codePoint, char* p) {
    if (codePoint < 0x80) {
        *p++ = static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        *p++ = static_cast<char>(0xC0 | (codePoint >> 6));
        *p++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (codePoint >> 12));
        *p++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (codePoint >> 18));
        *p++ = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return p;
}

inline void appendCodePointAsUtf8(char32_t codePoint, std::string& out) {
    char bytes[4];
    out.append(bytes, encodeUtf8(codePoint, bytes));
}

// Whether a three-byte sequence may carry a surrogate value (ED A0 80 to
// ED BF BF). Well-formed UTF-8 never does; the conversions of Windows file
// names keep a surrogate without its partner that way (see
// wide_text_windows.h).
enum class Surrogates : std::uint8_t { Rejected, Kept };

// The length of the well-formed UTF-8 sequence that starts at text[at]
// (at < text.size()), with its code point in `codePoint`; 0 when the bytes
// there form none (a stray continuation byte, a truncated or overlong
// sequence, a value past U+10FFFF, a surrogate unless kept).
// Inline: the folder calls it for every character that is not ASCII.
inline std::size_t decodeUtf8(std::string_view text, std::size_t at, char32_t& codePoint,
                              Surrogates surrogates = Surrogates::Rejected) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    // The lead byte gives the length and the range of the byte after it,
    // which rules out overlong forms, surrogates and values past U+10FFFF.
    std::size_t length = 0;
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED && surrogates == Surrogates::Rejected) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() - at < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        value = (value << 6) | (byte(i) & 0x3Fu);
    }
    codePoint = value;
    return length;
}

}  // namespace sorvanek::text
