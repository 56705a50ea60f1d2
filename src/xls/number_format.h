#pragma once

#include <cstdint>
#include <string_view>

namespace sorvanek::xls {

// Whether a built-in number format (one that no FORMAT record defines) shows
// a date or a time: 14-22, 45-47, and the East Asian ones 27-36 and 50-58.
bool isBuiltInDateFormat(std::uint16_t formatIndex);

// Whether a format string shows a date or a time: it holds a date or time
// code (y, m, d, h, s in either case, or an elapsed-time [h], [mm], [ss])
// outside quoted text, other bracketed parts, and characters taken
// literally after \ (escape), _ (space of the width of) or * (fill with).
bool isDateFormatString(std::string_view format);

}  // namespace sorvanek::xls
