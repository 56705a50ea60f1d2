#include "text/utf16.h"

#include <cstring>

#include "text/utf8.h"

namespace sorvanek::text {

namespace {

// Writes `units` UTF-16 code units, the i-th of which `unitAt(i)` gives, at
// `p`, which has room for the most they can become.
template <typename UnitAt>
char* writeUnitsAsUtf8(UnitAt unitAt, std::size_t units, char* p) {
    for (std::size_t i = 0; i < units; ++i) {
        const char32_t unit = unitAt(i);
        if (unit < 0x80) {
            *p++ = static_cast<char>(unit);
            continue;
        }
        if (!isSurrogate(unit)) {
            p = encodeUtf8(unit, p);
            continue;
        }
        if (isHighSurrogate(unit) && i + 1 < units) {
            const char32_t low = unitAt(i + 1);
            if (isLowSurrogate(low)) {
                p = encodeUtf8(codePointOfPair(unit, low), p);
                ++i;
                continue;
            }
        }
        p = encodeUtf8(kReplacementCharacter, p);
    }
    return p;
}

// The same appended to `out`, into room made beforehand and then trimmed.
template <typename UnitAt>
void appendUnitsAsUtf8(UnitAt unitAt, std::size_t units, std::string& out) {
    const std::size_t start = out.size();
    out.resize(start + units * kMostUtf8PerUtf16Unit);
    char* const begin = out.data() + start;
    out.resize(start + static_cast<std::size_t>(writeUnitsAsUtf8(unitAt, units, begin) - begin));
}

auto unitOfLittleEndian(const std::uint8_t* bytes) {
    return [bytes](std::size_t i) { return static_cast<char32_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)); };
}

// The ASCII that `bytes` begins with: copied as it is, in one piece.
std::size_t asciiPrefix(const std::uint8_t* bytes, std::size_t count) {
    std::size_t ascii = 0;
    while (ascii < count && bytes[ascii] < 0x80) ++ascii;
    return ascii;
}

}  // namespace

char* writeLatin1AsUtf8(const std::uint8_t* bytes, std::size_t count, char* out) {
    const std::size_t ascii = asciiPrefix(bytes, count);
    std::memcpy(out, bytes, ascii);
    out += ascii;
    for (std::size_t i = ascii; i < count; ++i) out = encodeUtf8(bytes[i], out);
    return out;
}

void appendLatin1AsUtf8(const std::uint8_t* bytes, std::size_t count, std::string& out) {
    const std::size_t ascii = asciiPrefix(bytes, count);
    out.append(reinterpret_cast<const char*>(bytes), ascii);
    if (ascii == count) return;
    const std::size_t start = out.size();
    out.resize(start + (count - ascii) * kMostUtf8PerLatin1);
    char* const begin = out.data() + start;
    char* p = begin;
    for (std::size_t i = ascii; i < count; ++i) p = encodeUtf8(bytes[i], p);
    out.resize(start + static_cast<std::size_t>(p - begin));
}

char* writeUtf16LeAsUtf8(const std::uint8_t* bytes, std::size_t units, char* out) {
    return writeUnitsAsUtf8(unitOfLittleEndian(bytes), units, out);
}

void appendUtf16LeAsUtf8(const std::uint8_t* bytes, std::size_t units, std::string& out) {
    appendUnitsAsUtf8(unitOfLittleEndian(bytes), units, out);
}

void appendUtf16AsUtf8(const char16_t* units, std::size_t count, std::string& out) {
    appendUnitsAsUtf8([units](std::size_t i) { return static_cast<char32_t>(units[i]); }, count, out);
}

}  // namespace sorvanek::text
