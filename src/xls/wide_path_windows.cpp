#include "sorvanek/xls/wide_path_windows.h"

#include <windows.h>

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

}  // namespace

std::wstring widePath(std::string_view utf8Path) {
    std::wstring path = text::wideFromUtf8(utf8Path);
    if (path.size() < kLongPath || hasPrefix(path, L"\\\\?\\") || hasPrefix(path, L"\\\\.\\")) return path;
    path = fullPath(path);
    if (hasPrefix(path, L"\\\\?\\") || hasPrefix(path, L"\\\\.\\")) return path;
    if (hasPrefix(path, L"\\\\")) return L"\\\\?\\UNC\\" + path.substr(2);
    return L"\\\\?\\" + path;
}

}  // namespace sorvanek::xls
