#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sorvanek::text {

// BIFF8 stores text either "compressed" (one byte per character, the low
// byte of UTF-16, i.e. Latin-1) or as UTF-16LE. Both are appended as UTF-8.
void appendLatin1AsUtf8(const std::uint8_t* bytes, std::size_t count, std::string& out);

// `units` UTF-16LE code units from `bytes` (2 * units bytes). A surrogate
// without its partner becomes U+FFFD. A pair split between two calls is
// not joined: BIFF8 never splits a character across a CONTINUE.
void appendUtf16LeAsUtf8(const std::uint8_t* bytes, std::size_t units, std::string& out);

// The same for UTF-16 code units in the host's order.
void appendUtf16AsUtf8(const char16_t* units, std::size_t count, std::string& out);

void appendCodePointAsUtf8(char32_t codePoint, std::string& out);

}  // namespace sorvanek::text
