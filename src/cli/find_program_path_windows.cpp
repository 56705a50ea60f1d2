/*
 * Asks Windows for the running module's path, doubling the buffer while the answer is cut, and
 * returns it as UTF-8 or falls back to the bare program name.
 */
#include <windows.h>

#include <string>

#include "find_program_path.h"
#include "text/wide_text_windows.h"

namespace sorvanek::app {

std::string programPath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 8; ++attempt) {
        const DWORD size = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (size == 0) break;
        // A cut path reports the whole buffer size, a complete one its length without the NUL,
        // which is smaller.
        if (size < buffer.size()) return text::utf8FromWide(std::wstring_view(buffer.data(), size));
        buffer.resize(buffer.size() * 2);
    }
    return "sorvanek-find.exe";
}

}  // namespace sorvanek::app
