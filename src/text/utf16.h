#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sorvanek::text {

constexpr char32_t kReplacementCharacter = 0xFFFD;

constexpr bool isHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
constexpr bool isLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
constexpr bool isSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

// The code point of a high and a low surrogate.
constexpr char32_t codePointOfPair(char32_t high, char32_t low) {
    return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Appends `codePoint` as one UTF-16 unit or a surrogate pair to a string of
// 16-bit units (std::u16string, or std::wstring on Windows).
template <typename Units>
void appendUtf16(char32_t codePoint, Units& out) {
    using Unit = typename Units::value_type;
    if (codePoint < 0x10000) {
        out.push_back(static_cast<Unit>(codePoint));
        return;
    }
    const char32_t offset = codePoint - 0x10000;
    out.push_back(static_cast<Unit>(0xD800 + (offset >> 10)));
    out.push_back(static_cast<Unit>(0xDC00 + (offset & 0x3FF)));
}

// BIFF8 stores text either "compressed" (one byte per character, the low
// byte of UTF-16, i.e. Latin-1) or as UTF-16LE. Both are appended as UTF-8.
void appendLatin1AsUtf8(const std::uint8_t* bytes, std::size_t count, std::string& out);

// The most UTF-8 bytes one Latin-1 byte, or one UTF-16 unit, becomes (a
// surrogate pair becomes 4 for its 2 units).
inline constexpr std::size_t kMostUtf8PerLatin1 = 2;
inline constexpr std::size_t kMostUtf8PerUtf16Unit = 3;

// The same written at `out`, which has room for the most they can become
// (count * kMostUtf8PerLatin1, units * kMostUtf8PerUtf16Unit); each returns
// the end of what it wrote.
char* writeLatin1AsUtf8(const std::uint8_t* bytes, std::size_t count, char* out);
char* writeUtf16LeAsUtf8(const std::uint8_t* bytes, std::size_t units, char* out);

// `units` UTF-16LE code units from `bytes` (2 * units bytes). A surrogate
// without its partner becomes U+FFFD. A pair split between two calls is
// not joined: BIFF8 never splits a character across a CONTINUE.
void appendUtf16LeAsUtf8(const std::uint8_t* bytes, std::size_t units, std::string& out);

// The same for UTF-16 code units in the host's order.
void appendUtf16AsUtf8(const char16_t* units, std::size_t count, std::string& out);

}  // namespace sorvanek::text
