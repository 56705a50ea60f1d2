#include "find_console_window.h"

#include <sys/ioctl.h>
#include <unicode/uchar.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>

#include "search/utf8_decode.h"

namespace sorvanek::app {

namespace {

constexpr std::string_view kEraseLine = "\r\033[K";
constexpr std::string_view kEllipsis = "…";

// One character of the status line as the terminal shows it.
struct Glyph {
    std::string bytes;
    std::size_t columns;
};

// The text as glyphs that a terminal draws on one line: control characters
// and bytes that are no UTF-8 (a path in another encoding) show as "?".
std::vector<Glyph> glyphsOf(std::string_view text) {
    std::vector<Glyph> glyphs;
    for (std::size_t at = 0; at < text.size();) {
        char32_t codePoint = 0;
        const std::size_t length = search::decodeUtf8(text, at, codePoint);
        const auto c = static_cast<UChar32>(codePoint);
        if (length == 0 || u_iscntrl(c)) {
            glyphs.push_back({"?", 1});
            at += length == 0 ? 1 : length;
            continue;
        }
        const auto width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
        const auto category = u_charType(c);
        std::size_t columns = 1;
        if (width == U_EA_WIDE || width == U_EA_FULLWIDTH) columns = 2;
        if (category == U_NON_SPACING_MARK || category == U_ENCLOSING_MARK) columns = 0;
        glyphs.push_back({std::string(text.substr(at, length)), columns});
        at += length;
    }
    return glyphs;
}

std::size_t terminalColumns() {
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    return 80;
}

// The text cut to fit in `limit` columns: its beginning (what is being done)
// and its end (the file name), with an ellipsis between.
std::string fitted(std::string_view text, std::size_t limit) {
    const std::vector<Glyph> glyphs = glyphsOf(text);
    std::size_t total = 0;
    for (const Glyph& glyph : glyphs) total += glyph.columns;
    std::string out;
    if (total <= limit) {
        for (const Glyph& glyph : glyphs) out += glyph.bytes;
        return out;
    }
    if (limit < 2) return out;
    const std::size_t headLimit = (limit - 1) / 3;
    const std::size_t tailLimit = limit - 1 - headLimit;
    std::size_t head = 0;
    std::size_t columns = 0;
    while (head < glyphs.size() && columns + glyphs[head].columns <= headLimit) columns += glyphs[head++].columns;
    std::size_t tail = glyphs.size();
    columns = 0;
    while (tail > head && columns + glyphs[tail - 1].columns <= tailLimit) columns += glyphs[--tail].columns;
    for (std::size_t i = 0; i < head; ++i) out += glyphs[i].bytes;
    out += kEllipsis;
    for (std::size_t i = tail; i < glyphs.size(); ++i) out += glyphs[i].bytes;
    return out;
}

void writeToStderr(std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace

ConsoleWindow::ConsoleWindow(std::string keyword, std::string nameFilter, bool recursive, std::vector<std::string> scope)
    : keyword_(std::move(keyword)),
      nameFilter_(std::move(nameFilter)),
      recursive_(recursive),
      scope_(std::move(scope)),
      statusOnTerminal_(isatty(STDERR_FILENO) == 1) {
    BlnCanClose = true;
}

std::optional<std::string> ConsoleWindow::scopeEntry(std::size_t position) const {
    if (position >= scope_.size()) return std::nullopt;
    return scope_[position];
}

// What was printed stays printed; only the count starts again.
void ConsoleWindow::clearResults() { matches_ = 0; }

void ConsoleWindow::appendResult(const std::string& path) {
    eraseStatus();
    ++matches_;
    const bool written = std::fwrite(path.data(), 1, path.size(), stdout) == path.size() &&
                         std::fputc('\n', stdout) != EOF && std::fflush(stdout) == 0;
    if (!written && !outputFailed_) {
        // Nobody reads the results any more: stop rather than search on.
        const int error = errno;
        outputFailed_ = true;
        BlnStop = true;
        writeToStderr(std::string("sorvanek-find: cannot write the results: ") + std::strerror(error) + "\n");
    }
}

void ConsoleWindow::setStatus(const std::string& text) {
    if (!statusOnTerminal_) return;
    if (text.empty()) {
        eraseStatus();
        return;
    }
    std::string line(kEraseLine);
    line += fitted(text, terminalColumns() - 1);
    writeToStderr(line);
    statusShown_ = true;
}

void ConsoleWindow::showNotice(const std::string& text) {
    eraseStatus();
    refused_ = true;
    writeToStderr(text + "\n");
}

void ConsoleWindow::eraseStatus() {
    if (!statusShown_) return;
    writeToStderr(kEraseLine);
    statusShown_ = false;
}

}  // namespace sorvanek::app
