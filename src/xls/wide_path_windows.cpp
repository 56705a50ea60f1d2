#include "sorvanek/xls/wide_path_windows.h"

#include <windows.h>

#include <cwctype>

#include "text/wide_text_windows.h"

namespace sorvanek::xls {

namespace {

// CreateDirectoryW refuses paths from MAX_PATH - 12 on, the others from
// MAX_PATH; one limit for all keeps the rule simple.
constexpr std::size_t kLongPath = MAX_PATH - 12;

bool hasPrefix(std::wstring_view path, std::wstring_view prefix) { return path.substr(0, prefix.size()) == prefix; }

std::wstring fullPath(const std::wstring& path) {
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::wstring full(needed, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (written == 0 || written >= needed) return path;
    full.resize(written);
    return full;
}

bool startsWithIgnoringCase(std::wstring_view text, std::wstring_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (towupper(text[i]) != towupper(prefix[i])) return false;
    }
    return true;
}

bool isDriveLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }

// "C:\..." (a drive with a path on it, not the raw volume "C:").
bool isDrivePath(std::wstring_view path) {
    return path.size() >= 3 && isDriveLetter(path[0]) && path[1] == L':' && (path[2] == L'\\' || path[2] == L'/');
}

}  // namespace

bool namesDiskEntry(const std::wstring& path) {
    // A path without a namespace prefix is made whole first: that is where
    // Windows turns a device name in any directory into "\\.\NAME".
    const std::wstring full =
        hasPrefix(path, L"\\\\?\\") || hasPrefix(path, L"\\\\.\\") ? path : fullPath(path);
    if (hasPrefix(full, L"\\\\?\\") || hasPrefix(full, L"\\\\.\\")) {
        const std::wstring_view rest = std::wstring_view(full).substr(4);
        return isDrivePath(rest) || startsWithIgnoringCase(rest, L"UNC\\") ||
               (startsWithIgnoringCase(rest, L"Volume{") && rest.find(L"}\\") != std::wstring_view::npos);
    }
    return isDrivePath(full) || hasPrefix(full, L"\\\\");
}

std::wstring widePath(std::string_view utf8Path) {
    std::wstring path = text::wideFromUtf8(utf8Path);
    if (path.size() < kLongPath || hasPrefix(path, L"\\\\?\\") || hasPrefix(path, L"\\\\.\\")) return path;
    path = fullPath(path);
    if (hasPrefix(path, L"\\\\?\\") || hasPrefix(path, L"\\\\.\\")) return path;
    if (hasPrefix(path, L"\\\\")) return L"\\\\?\\UNC\\" + path.substr(2);
    return L"\\\\?\\" + path;
}

}  // namespace sorvanek::xls
