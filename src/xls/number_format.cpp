/*
 * Decides whether a cell format shows its number as a date or a time. A format is judged either by
 * its built-in number or by a left-to-right scan of its format string, which ends at the first
 * date or time code outside the skipped parts.
 */
#include "xls/number_format.h"

namespace sorvanek::xls {

namespace {

bool isDateCode(char c) {
    switch (c) {
        case 'y': case 'Y': case 'm': case 'M': case 'd': case 'D':
        case 'h': case 'H': case 's': case 'S':
            return true;
        default:
            return false;
    }
}

// [h], [hh], [m], [mm], [s], [ss]...: hours, minutes or seconds not wrapped at
// a day or hour. Other brackets are colours, conditions and locales.
bool isElapsedTime(std::string_view bracketed) {
    if (bracketed.empty()) return false;
    // Setting bit 0x20 folds the case, so [H] and [hh] both count, while [Hm] fails in the loop
    // for mixing units.
    const char unit = static_cast<char>(bracketed.front() | 0x20);
    if (unit != 'h' && unit != 'm' && unit != 's') return false;
    for (char c : bracketed) {
        if (static_cast<char>(c | 0x20) != unit) return false;
    }
    return true;
}

}  // namespace

bool isBuiltInDateFormat(std::uint16_t formatIndex) {
    return (formatIndex >= 14 && formatIndex <= 22) || (formatIndex >= 27 && formatIndex <= 36) ||
           (formatIndex >= 45 && formatIndex <= 47) || (formatIndex >= 50 && formatIndex <= 58);
}

bool isDateFormatString(std::string_view format) {
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '"') {
            // Jumping to the closing quote keeps the d in 0" days" from counting; an unclosed
            // quote ends the scan with false.
            const std::size_t close = format.find('"', i + 1);
            if (close == std::string_view::npos) return false;
            i = close;
        } else if (c == '\\' || c == '_' || c == '*') {
            // The next character is skipped as well, so \d0 is no date.
            ++i;
        } else if (c == '[') {
            const std::size_t close = format.find(']', i + 1);
            if (close == std::string_view::npos) return false;
            if (isElapsedTime(format.substr(i + 1, close - i - 1))) return true;
            i = close;
        } else if (isDateCode(c)) {
            return true;
        }
    }
    return false;
}

}  // namespace sorvanek::xls
