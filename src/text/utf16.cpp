/*
 * Appends Latin-1 or UTF-16 text to a UTF-8 string after what it already holds. The two UTF-16
 * entry points differ only in how they read a unit and share one decoding loop. Growing to the
 * worst case first lets the loops write through a raw pointer without checking for room.
 */
#include "text/utf16.h"

#include "text/utf8.h"

namespace sorvanek::text {

namespace {

// UTF-8 bytes that one UTF-16 unit or one Latin-1 byte may need at most
// (a surrogate pair needs 4 for its 2 units).
constexpr std::size_t kMaxBytesPerUnit = 3;
constexpr std::size_t kMaxBytesPerLatin1 = 2;

// Decodes `units` UTF-16 code units, the i-th of which `unitAt(i)` gives,
// into room made beforehand and then trimmed.
template <typename UnitAt>
void appendUnitsAsUtf8(UnitAt unitAt, std::size_t units, std::string& out) {
    const std::size_t start = out.size();
    out.resize(start + units * kMaxBytesPerUnit);
    // Taken only after the resize, which may move the string's storage.
    char* const begin = out.data() + start;
    char* p = begin;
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
        // D83D DE00 becomes U+1F600 and uses up both units; in D83D 0041 only the first is
        // replaced, and 0041 is decoded on the next turn.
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
    out.resize(start + static_cast<std::size_t>(p - begin));
}

}  // namespace

void appendLatin1AsUtf8(const std::uint8_t* bytes, std::size_t count, std::string& out) {
    std::size_t ascii = 0;
    while (ascii < count && bytes[ascii] < 0x80) ++ascii;
    out.append(reinterpret_cast<const char*>(bytes), ascii);
    if (ascii == count) return;
    const std::size_t start = out.size();
    // For 63 61 66 E9 the three ASCII bytes are already in; E9 gets 2 bytes and fills them as C3
    // A9.
    out.resize(start + (count - ascii) * kMaxBytesPerLatin1);
    char* const begin = out.data() + start;
    char* p = begin;
    for (std::size_t i = ascii; i < count; ++i) p = encodeUtf8(bytes[i], p);
    out.resize(start + static_cast<std::size_t>(p - begin));
}

// Units are joined byte by byte, so neither the host's byte order nor the alignment of `bytes`
// matters.
void appendUtf16LeAsUtf8(const std::uint8_t* bytes, std::size_t units, std::string& out) {
    appendUnitsAsUtf8(
        [bytes](std::size_t i) { return static_cast<char32_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)); }, units, out);
}

void appendUtf16AsUtf8(const char16_t* units, std::size_t count, std::string& out) {
    appendUnitsAsUtf8([units](std::size_t i) { return static_cast<char32_t>(units[i]); }, count, out);
}

}  // namespace sorvanek::text
