#pragma once

#include <string_view>

namespace sorvanek::text {

// Whether `codePoint` folds to nothing: the default-ignorable characters
// (soft hyphen U+00AD, zero width space U+200B, joiners, bidirectional
// marks, variation selectors, tags, ...), which the search's folding drops
// on every platform.
bool foldsToNothing(char32_t codePoint);

// Whether a keyword or name filter asks for nothing: it holds only spaces
// and characters that fold to nothing. Valid UTF-8 is expected; a byte that
// is none counts as something.
bool isBlankInput(std::string_view text);

}  // namespace sorvanek::text
