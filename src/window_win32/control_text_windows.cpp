/*
 * Converts text between the program's UTF-8 and the controls' UTF-16 by way of the text helpers.
 */
#include "window_win32/control_text_windows.h"

#include <algorithm>

#include "text/wide_text_windows.h"

namespace sorvanek::window_win32 {

std::wstring wide(std::string_view utf8) { return text::wideFromUtf8(utf8); }

std::string textOf(HWND control) {
    const int length = GetWindowTextLengthW(control);
    // The length leaves out the terminating null, which GetWindowTextW writes too.
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(std::max(copied, 0)));
    return text::utf8FromWide(text);
}

}  // namespace sorvanek::window_win32
