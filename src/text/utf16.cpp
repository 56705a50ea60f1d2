#include "text/utf16.h"

namespace sorvanek::text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;
// UTF-8 bytes that one UTF-16 unit or one Latin-1 byte may need at most
// (a surrogate pair needs 4 for its 2 units).
constexpr std::size_t kMaxBytesPerUnit = 3;
constexpr std::size_t kMaxBytesPerLatin1 = 2;

char* encodeUtf8(char32_t cp, char* p) {
    if (cp < 0x80) {
        *p++ = static_cast<char>(cp);
    } else if (cp < 0x800) {
        *p++ = static_cast<char>(0xC0 | (cp >> 6));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        *p++ = static_cast<char>(0xE0 | (cp >> 12));
        *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        *p++ = static_cast<char>(0xF0 | (cp >> 18));
        *p++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *p++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *p++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return p;
}

// Decodes `units` UTF-16 code units, the i-th of which `unitAt(i)` gives,
// into room made beforehand and then trimmed.
template <typename UnitAt>
void appendUtf16(UnitAt unitAt, std::size_t units, std::string& out) {
    const std::size_t start = out.size();
    out.resize(start + units * kMaxBytesPerUnit);
    char* const begin = out.data() + start;
    char* p = begin;
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = unitAt(i);
        if (unit < 0x80) {
            *p++ = static_cast<char>(unit);
            continue;
        }
        if (unit < 0xD800 || unit > 0xDFFF) {
            p = encodeUtf8(unit, p);
            continue;
        }
        if (unit <= 0xDBFF && i + 1 < units) {
            const char32_t low = unitAt(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                p = encodeUtf8(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), p);
                ++i;
                continue;
            }
        }
        p = encodeUtf8(kReplacement, p);
    }
    out.resize(start + static_cast<std::size_t>(p - begin));
}

}  // namespace

void appendCodePointAsUtf8(char32_t cp, std::string& out) {
    char bytes[4];
    out.append(bytes, encodeUtf8(cp, bytes));
}

void appendLatin1AsUtf8(const std::uint8_t* bytes, std::size_t count, std::string& out) {
    std::size_t ascii = 0;
    while (ascii < count && bytes[ascii] < 0x80) ++ascii;
    out.append(reinterpret_cast<const char*>(bytes), ascii);
    if (ascii == count) return;
    const std::size_t start = out.size();
    out.resize(start + (count - ascii) * kMaxBytesPerLatin1);
    char* const begin = out.data() + start;
    char* p = begin;
    for (std::size_t i = ascii; i < count; ++i) p = encodeUtf8(bytes[i], p);
    out.resize(start + static_cast<std::size_t>(p - begin));
}

void appendUtf16LeAsUtf8(const std::uint8_t* bytes, std::size_t units, std::string& out) {
    appendUtf16([bytes](std::size_t i) { return static_cast<char32_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)); },
                units, out);
}

void appendUtf16AsUtf8(const char16_t* units, std::size_t count, std::string& out) {
    appendUtf16([units](std::size_t i) { return static_cast<char32_t>(units[i]); }, count, out);
}

}  // namespace sorvanek::text
