/*
 * Undoes the _xHHHH_ escapes in text taken from Office Open XML strings. appendXstringUnescaped
 * scans for "_x", lets escapedUnit check the seven characters there, and copies what is no escape
 * as it stands. Both work on UTF-16 units, which are joined into code points before they are
 * written as UTF-8.
 */
#include "xls/ooxml/xstring_escapes.h"

#include <optional>

#include "text/utf16.h"
#include "text/utf8.h"

namespace sorvanek::xls::ooxml {
namespace {

constexpr std::size_t kEscapeLength = 7;  // _xHHHH_

// The unit of an escape at the start of `text`.
std::optional<char16_t> escapedUnit(std::string_view text) {
    // The length is tested first, which makes the fixed positions up to 6 readable.
    if (text.size() < kEscapeLength || text[0] != '_' || text[1] != 'x' || text[6] != '_') return std::nullopt;
    unsigned unit = 0;
    for (std::size_t i = 2; i < 6; ++i) {
        const char c = text[i];
        unsigned digit = 0;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        unit = unit << 4 | digit;
    }
    return static_cast<char16_t>(unit);
}

}  // namespace

void appendXstringUnescaped(std::string_view text, std::string& out) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t underscore = text.find("_x", at);
        if (underscore == std::string_view::npos) break;
        out.append(text.substr(at, underscore - at));
        const std::optional<char16_t> unit = escapedUnit(text.substr(underscore));
        if (!unit) {
            // Just the underscore is passed over, so an escape that starts soon after is still
            // found, as in "_x_x000D_".
            out.push_back('_');
            at = underscore + 1;
            continue;
        }
        // Output is not scanned again: "_x005F_x000D_" gives "_", then the rest "x000D_" is
        // copied, which makes "_x000D_".
        at = underscore + kEscapeLength;
        char32_t codePoint = *unit;
        if (text::isHighSurrogate(*unit)) {
            // The low half must follow at once. If it does not, `at` stays put and what follows is
            // read by itself.
            const std::optional<char16_t> low = escapedUnit(text.substr(at));
            if (low && text::isLowSurrogate(*low)) {
                codePoint = text::codePointOfPair(*unit, *low);
                at += kEscapeLength;
            }
        }
        text::appendCodePointAsUtf8(text::isSurrogate(codePoint) ? text::kReplacementCharacter : codePoint, out);
    }
    if (at < text.size()) out.append(text.substr(at));
}

}  // namespace sorvanek::xls::ooxml
