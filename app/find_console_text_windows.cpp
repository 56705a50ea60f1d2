/*
 * Writes UTF-8 text to a stream on Windows and shortens text to a number of console cells.
 * writeText asks isConsole on each call: a console gets UTF-16 through WriteConsoleW, a pipe or
 * file gets the bytes unchanged through stdio. fittedToCells cuts by glyphs, which glyphsOf builds
 * with the widths that cellsOf gives, so a cut never falls inside a character. Nothing is
 * remembered between calls.
 */
#include "find_console_text_windows.h"

#include <windows.h>

#include <io.h>

#include <algorithm>
#include <span>
#include <vector>

#include "search/utf8_decode.h"
#include "xls/wide_text_windows.h"

namespace sorvanek::app {

namespace {

// The handle still belongs to the C runtime's descriptor, so callers must not close it. A stream
// without a descriptor gives a negative number, which must not reach _get_osfhandle.
HANDLE handleOf(std::FILE* stream) {
    const int descriptor = _fileno(stream);
    if (descriptor < 0) return INVALID_HANDLE_VALUE;
    return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

struct CellRange {
    char32_t first;
    char32_t last;
};

// East Asian Wide and Fullwidth blocks, as consoles draw them two cells wide.
constexpr CellRange kWide[] = {
    {0x1100, 0x115F},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},   {0x4E00, 0x9FFF},
    {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},   {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F900, 0x1F9FF}, {0x20000, 0x2FFFD}, {0x30000, 0x3FFFD},
};

// Combining marks, drawn on the character before them.
constexpr CellRange kCombining[] = {
    {0x0300, 0x036F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x20D0, 0x20FF}, {0xFE20, 0xFE2F},
};

// Both ends of a range belong to it, and the scan needs no sorted table.
bool inRanges(char32_t codePoint, std::span<const CellRange> ranges) {
    for (const CellRange& range : ranges) {
        if (codePoint >= range.first && codePoint <= range.last) return true;
    }
    return false;
}

bool isControl(char32_t codePoint) { return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0); }

struct Glyph {
    std::string bytes;
    std::size_t cells;
};

std::vector<Glyph> glyphsOf(std::string_view text) {
    std::vector<Glyph> glyphs;
    for (std::size_t at = 0; at < text.size();) {
        char32_t codePoint = 0;
        const std::size_t length = search::decodeUtf8(text, at, codePoint);
        // Length 0 means that nothing could be decoded at this byte. Stepping over one byte keeps
        // the loop moving; adding 0 would repeat it forever.
        if (length == 0 || isControl(codePoint)) {
            glyphs.push_back({"?", 1});
            at += length == 0 ? 1 : length;
            continue;
        }
        glyphs.push_back({std::string(text.substr(at, length)), cellsOf(codePoint)});
        at += length;
    }
    return glyphs;
}

}  // namespace

bool isConsole(std::FILE* stream) {
    DWORD mode = 0;
    // The call fails for a handle that is no console, such as a pipe, a file or
    // INVALID_HANDLE_VALUE; the mode itself is not used.
    return GetConsoleMode(handleOf(stream), &mode) != 0;
}

bool writeText(std::FILE* stream, std::string_view text) {
    if (!isConsole(stream)) return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
    // What went through stdio before must come out first.
    std::fflush(stream);
    const std::wstring wide = xls::wideFromUtf8(text);
    const HANDLE console = handleOf(stream);
    std::size_t done = 0;
    // Bounded: each pass writes at least one character or gives up.
    while (done < wide.size()) {
        // At most 16384 UTF-16 units go out in one call. 20000 units take two passes, 16384 and
        // 3616, when each call writes all it was given; after a shorter write the next pass
        // resumes at the first unit not written.
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 1u << 14));
        DWORD written = 0;
        if (!WriteConsoleW(console, wide.data() + done, chunk, &written, nullptr) || written == 0) return false;
        done += written;
    }
    return true;
}

std::size_t consoleColumns(std::FILE* stream) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(handleOf(stream), &info)) return 80;
    // Right is the last visible column, hence the 1: Left 0 and Right 119 make 120 columns.
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    return columns > 0 ? static_cast<std::size_t>(columns) : 80;
}

std::size_t cellsOf(char32_t codePoint) {
    if (inRanges(codePoint, kCombining)) return 0;
    if (inRanges(codePoint, kWide)) return 2;
    return 1;
}

// Even text that fits may come back changed, as glyphsOf has put "?" for control characters and
// undecodable bytes.
std::string fittedToCells(std::string_view text, std::size_t limit) {
    constexpr std::string_view kEllipsis = "…";
    const std::vector<Glyph> glyphs = glyphsOf(text);
    std::size_t total = 0;
    for (const Glyph& glyph : glyphs) total += glyph.cells;
    std::string out;
    if (total <= limit) {
        for (const Glyph& glyph : glyphs) out += glyph.bytes;
        return out;
    }
    if (limit < 2) return out;
    // One cell is set aside for the ellipsis, and the tail gets about two thirds of the rest. A
    // limit of 10 gives 3 cells to the head and 6 to the tail. A glyph two cells wide is never
    // split, so a head of 3 cells holds just one of them and the result may be narrower than the
    // limit.
    const std::size_t headLimit = (limit - 1) / 3;
    const std::size_t tailLimit = limit - 1 - headLimit;
    std::size_t head = 0;
    std::size_t cells = 0;
    while (head < glyphs.size() && cells + glyphs[head].cells <= headLimit) cells += glyphs[head++].cells;
    std::size_t tail = glyphs.size();
    cells = 0;
    while (tail > head && cells + glyphs[tail - 1].cells <= tailLimit) cells += glyphs[--tail].cells;
    for (std::size_t i = 0; i < head; ++i) out += glyphs[i].bytes;
    out += kEllipsis;
    for (std::size_t i = tail; i < glyphs.size(); ++i) out += glyphs[i].bytes;
    return out;
}

}  // namespace sorvanek::app
