#pragma once

#include <cstddef>

namespace sorvanek::text {

// How a terminal or a console draws one character of a line, the same on
// every system the program runs on.

// Whether `codePoint` draws nothing a reader could see or moves the cursor
// (C0 and C1 controls, format characters, line and paragraph separators):
// such a character is shown as "?" instead.
bool isInvisibleControl(char32_t codePoint);

// How many columns `codePoint` takes: 0 for combining marks, drawn on the
// character before them; 2 for the wide and full-width characters of East
// Asian scripts; 1 otherwise.
std::size_t columnsOf(char32_t codePoint);

}  // namespace sorvanek::text
