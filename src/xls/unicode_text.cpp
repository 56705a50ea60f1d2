/*
 * Converts Latin-1 and UTF-16 text to UTF-8, appending to the caller's string and keeping what it
 * holds. Both UTF-16 entry points share one decoder and differ only in how they fetch a code unit;
 * anything beyond ASCII is encoded by appendCodePointAsUtf8.
 */
#include "xls/unicode_text.h"

namespace sorvanek::xls {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes `units` UTF-16 code units, the i-th of which `unitAt(i)` gives.
template <typename UnitAt>
void appendUtf16(UnitAt unitAt, std::size_t units, std::string& out) {
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = unitAt(i);
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
            continue;
        }
        if (unit < 0xD800 || unit > 0xDFFF) {
            appendCodePointAsUtf8(unit, out);
            continue;
        }
        if (unit <= 0xDBFF && i + 1 < units) {
            const char32_t low = unitAt(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half carries ten bits. D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                appendCodePointAsUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), out);
                ++i;
                continue;
            }
        }
        // A surrogate without its partner becomes one U+FFFD. Only this unit is used up, so the
        // next one is decoded in its own right.
        appendCodePointAsUtf8(kReplacement, out);
    }
}

}  // namespace

void appendCodePointAsUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        // The lead byte takes the high bits and each later byte six more: 0xE9 gives C3 A9.
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void appendLatin1AsUtf8(const std::uint8_t* bytes, std::size_t count, std::string& out) {
    std::size_t ascii = 0;
    while (ascii < count && bytes[ascii] < 0x80) ++ascii;
    // The leading ASCII run is the same in UTF-8 and is copied in one go.
    out.append(reinterpret_cast<const char*>(bytes), ascii);
    for (std::size_t i = ascii; i < count; ++i) appendCodePointAsUtf8(bytes[i], out);
}

void appendUtf16LeAsUtf8(const std::uint8_t* bytes, std::size_t units, std::string& out) {
    // Joining single bytes works at any alignment and byte order of the machine. `units` counts
    // pairs, so 2 * units bytes must be readable.
    appendUtf16([bytes](std::size_t i) { return static_cast<char32_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)); },
                units, out);
}

void appendUtf16AsUtf8(const char16_t* units, std::size_t count, std::string& out) {
    appendUtf16([units](std::size_t i) { return static_cast<char32_t>(units[i]); }, count, out);
}

}  // namespace sorvanek::xls
