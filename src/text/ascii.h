#pragma once

#include <string>
#include <string_view>

namespace sorvanek::text {

// ASCII letter case, for texts whose other characters are left alone: UTF-8
// (whose bytes past 0x7F are never ASCII), UTF-16 stream names, format
// signatures.
template <typename Character>
constexpr Character lowerAscii(Character c) {
    return c >= 'A' && c <= 'Z' ? static_cast<Character>(c - 'A' + 'a') : c;
}

inline void lowerAsciiInPlace(std::string& text) {
    for (char& c : text) c = lowerAscii(c);
}

inline std::string loweredAscii(std::string_view text) {
    std::string lowered(text);
    lowerAsciiInPlace(lowered);
    return lowered;
}

inline bool isAscii(std::string_view text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

}  // namespace sorvanek::text
