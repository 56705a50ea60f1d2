/*
 * Shortens a status text to a column budget by splitting it into glyphs with their widths and
 * keeping whole glyphs from both ends, so a multi-byte character is never cut in half.
 */
#include "find_status_fit.h"

#include <vector>

#include "text/columns.h"
#include "text/utf8.h"

namespace sorvanek::app {

namespace {

constexpr std::string_view kEllipsis = "…";

// One character of the line as it is drawn.
struct Glyph {
    std::string bytes;
    std::size_t columns;
};

std::vector<Glyph> glyphsOf(std::string_view text) {
    std::vector<Glyph> glyphs;
    for (std::size_t at = 0; at < text.size();) {
        char32_t codePoint = 0;
        const std::size_t length = text::decodeUtf8(text, at, codePoint);
        // Length 0 means nothing decoded here; stepping one byte past it keeps the loop moving.
        if (length == 0 || text::isInvisibleControl(codePoint)) {
            glyphs.push_back({"?", 1});
            at += length == 0 ? 1 : length;
            continue;
        }
        glyphs.push_back({std::string(text.substr(at, length)), text::columnsOf(codePoint)});
        at += length;
    }
    return glyphs;
}

}  // namespace

std::string fitToColumns(std::string_view text, std::size_t columns) {
    const std::vector<Glyph> glyphs = glyphsOf(text);
    std::size_t total = 0;
    for (const Glyph& glyph : glyphs) total += glyph.columns;
    std::string out;
    if (total <= columns) {
        for (const Glyph& glyph : glyphs) out += glyph.bytes;
        return out;
    }
    // One column would hold the ellipsis alone, and for zero columns - 1 would wrap around.
    if (columns < 2) return out;
    // The ellipsis takes one column; the rest goes a third to the head.
    const std::size_t headLimit = (columns - 1) / 3;
    // For 20 columns the head gets 19 / 3 = 6 and the tail 13.
    const std::size_t tailLimit = columns - 1 - headLimit;
    std::size_t head = 0;
    std::size_t used = 0;
    while (head < glyphs.size() && used + glyphs[head].columns <= headLimit) used += glyphs[head++].columns;
    // Stopping at head keeps a glyph from appearing on both sides of the ellipsis.
    std::size_t tail = glyphs.size();
    used = 0;
    while (tail > head && used + glyphs[tail - 1].columns <= tailLimit) used += glyphs[--tail].columns;
    for (std::size_t i = 0; i < head; ++i) out += glyphs[i].bytes;
    out += kEllipsis;
    for (std::size_t i = tail; i < glyphs.size(); ++i) out += glyphs[i].bytes;
    return out;
}

}  // namespace sorvanek::app
