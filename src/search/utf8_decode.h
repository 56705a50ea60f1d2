#pragma once

#include <cstddef>
#include <string_view>

namespace sorvanek::search {

// The length of the well-formed UTF-8 sequence that starts at text[at]
// (at < text.size()), with its code point in `codePoint`; 0 when the bytes
// there form none (a stray continuation byte, a truncated, overlong or
// surrogate sequence, a value past U+10FFFF).
std::size_t decodeUtf8(std::string_view text, std::size_t at, char32_t& codePoint);

}  // namespace sorvanek::search
