/*
 * Turns a Windows error code into a CannotOpen error with the system's own message in UTF-8, or
 * with the bare number when there is none.
 */
#include "sorvanek/xls/system_error_windows.h"

#include <windows.h>

#include <string>

#include "text/wide_text_windows.h"

namespace sorvanek::xls {

Error systemError(unsigned long code) {
    wchar_t* text = nullptr;
    // With ALLOCATE_BUFFER the call stores a new buffer's address in `text`, hence the cast;
    // LocalFree must release it, after the copy.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
        0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring message = length > 0 && text ? std::wstring(text, length) : std::wstring();
    LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' ' ||
                                message.back() == L'.')) {
        message.pop_back();
    }
    if (message.empty()) return makeError(ErrorKind::CannotOpen, "system error " + std::to_string(code));
    return makeError(ErrorKind::CannotOpen, text::utf8FromWide(message));
}

}  // namespace sorvanek::xls
