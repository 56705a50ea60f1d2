/*
 * Lists one directory through the wide-character API and works out its parents from the text of
 * the path alone. normalDirectory runs first, because isRoot, parentOf and joined count on
 * backslashes and on a trailing one at a drive root only.
 */
#include "window_win32/directory_chain_windows.h"

#include <windows.h>

#include <algorithm>

#include "sorvanek/xls/wide_path_windows.h"
#include "text/wide_text_windows.h"

namespace sorvanek::window_win32 {
namespace {

// "C:\" for a drive root; otherwise the path without a trailing "\".
std::string normalDirectory(std::string path) {
    // "C:/Data/" becomes "C:\Data"; "C:" becomes "C:\".
    std::replace(path.begin(), path.end(), '/', '\\');
    while (path.size() > 3 && path.back() == '\\') path.pop_back();
    if (path.size() == 2 && path[1] == ':') path += '\\';
    return path;
}

bool isRoot(const std::string& path) { return path.size() == 3 && path[1] == ':' && path[2] == '\\'; }

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('\\');
    if (slash == std::string::npos) return path;
    // "C:\Data" has its last backslash at index 2 and gives "C:\", and a root gives itself.
    if (slash <= 2) return path.substr(0, 3);
    return path.substr(0, slash);
}

std::string joined(const std::string& directory, const std::string& name) {
    return directory.back() == '\\' ? directory + name : directory + "\\" + name;
}

}  // namespace

std::string entryName(const std::string& path) {
    if (isRoot(path)) return path;
    const std::size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::optional<DirectoryChain> readDirectoryChain(const std::string& directory) {
    const std::string open = normalDirectory(directory);
    // Only drive paths pass: "\\server\share" has a backslash at index 1 and yields nothing.
    if (open.size() < 3 || open[1] != ':') return std::nullopt;
    const std::wstring pattern = xls::widePath(joined(open, "*"));
    WIN32_FIND_DATAW found;
    const HANDLE listing = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    // A drive root has no "." or ".." entry, so an empty one reports that no file was found; that
    // is an empty list, not a failure.
    if (listing == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_NOT_FOUND) return std::nullopt;
    std::vector<std::wstring> names;
    if (listing != INVALID_HANDLE_VALUE) {
        do {
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) continue;
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            names.push_back(name);
        } while (FindNextFileW(listing, &found));
        FindClose(listing);
    }
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        const int order = CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                               static_cast<int>(b.size()), TRUE);
        // Names that differ only in case compare as equal, so plain order decides and the result
        // stays fixed.
        return order != CSTR_EQUAL ? order == CSTR_LESS_THAN : a < b;
    });

    DirectoryChain result;
    for (std::string step = open;; step = parentOf(step)) {
        result.chain.push_back(step);
        // The second test ends the walk for a path without any backslash.
        if (isRoot(step) || parentOf(step) == step) break;
    }
    std::reverse(result.chain.begin(), result.chain.end());
    for (const std::wstring& name : names) result.subdirectories.push_back(joined(open, text::utf8FromWide(name)));
    return result;
}

}  // namespace sorvanek::window_win32
