#include "find_console_text_windows.h"

#include <windows.h>

#include <io.h>

#include <algorithm>

#include "text/wide_text_windows.h"

namespace sorvanek::app {

namespace {

HANDLE handleOf(std::FILE* stream) {
    const int descriptor = _fileno(stream);
    if (descriptor < 0) return INVALID_HANDLE_VALUE;
    return reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

}  // namespace

bool isConsole(std::FILE* stream) {
    DWORD mode = 0;
    return GetConsoleMode(handleOf(stream), &mode) != 0;
}

void bufferOutput() {
    if (!isConsole(stdout)) std::setvbuf(stdout, nullptr, _IOFBF, std::size_t{1} << 16);
}

// Flushed at once, as it was without a buffer, so that what a write said
// has reached the device when it returns.
bool writeText(std::FILE* stream, std::string_view text) {
    if (!isConsole(stream)) {
        return std::fwrite(text.data(), 1, text.size(), stream) == text.size() && std::fflush(stream) == 0;
    }
    // What went through stdio before must come out first.
    std::fflush(stream);
    const std::wstring wide = text::wideFromUtf8(text);
    const HANDLE console = handleOf(stream);
    std::size_t done = 0;
    // Bounded: each pass writes at least one character or gives up.
    while (done < wide.size()) {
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
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    return columns > 0 ? static_cast<std::size_t>(columns) : 80;
}

}  // namespace sorvanek::app
