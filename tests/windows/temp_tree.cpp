/*
 * Claims a uniquely named directory under the system's temporary directory and deletes it
 * recursively when the object dies. The constructor settles root_, which ends in a backslash, so
 * the other methods form a path by appending a relative name to it. Paths stay UTF-8 and pass
 * through xls::widePath on their way into a system call. A failure while building the tree throws,
 * whereas removal, which runs in the destructor, goes on past entries it cannot delete.
 */
#include "temp_tree.h"

#include <windows.h>

#include <stdexcept>

#include "text/wide_text_windows.h"
#include "sorvanek/xls/wide_path_windows.h"

namespace sorvanek::testing {

namespace {

[[noreturn]] void fail(const std::string& what, const std::string& path) {
    throw std::runtime_error(what + " " + path + ": error " + std::to_string(GetLastError()));
}

// Depth first, by the system calls, so that long paths and attributes that
// forbid deletion do not leave anything behind.
void removeTree(const std::wstring& directory) {
    WIN32_FIND_DATAW found{};
    // The directory must end in a backslash, because the pattern and the paths of the entries are
    // formed by plain appending.
    const std::wstring pattern = directory + L"*";
    HANDLE listing = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (listing != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            // Recursing into "." or ".." would never end or would leave the tree. In a do-while
            // loop, continue jumps to the condition, so the listing still advances.
            if (name == L"." || name == L"..") continue;
            const std::wstring path = directory + name;
            // DeleteFileW refuses read-only files, so the attributes go first. The directory test
            // below uses the bits that the listing recorded before this call.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
                removeTree(path + L"\\");
            } else {
                DeleteFileW(path.c_str());
            }
        } while (FindNextFileW(listing, &found));
        // An open search handle would keep the directory from disappearing, so the listing is
        // closed before RemoveDirectoryW.
        FindClose(listing);
    }
    RemoveDirectoryW(directory.c_str());
}

}  // namespace

TempTree::TempTree() {
    wchar_t temp[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, temp);
    // On success the length excludes the terminator and is at most MAX_PATH. A larger result is
    // the buffer size that would have been needed, with no path written.
    if (length == 0 || length > MAX_PATH) fail("no temporary directory", "");
    const std::string base = text::utf8FromWide(std::wstring(temp, length));
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        // The process id separates test programs that run at the same time, the attempt number
        // separates trees within one. While "sorvanek-1234-0" exists, process 1234 gets
        // "sorvanek-1234-1".
        root_ = base + "sorvanek-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt) + "\\";
        // CreateDirectoryW fails on a directory that already exists, so success means that the
        // name belongs to this object alone.
        if (CreateDirectoryW(xls::widePath(root_).c_str(), nullptr)) return;
    }
    fail("cannot create", root_);
}

TempTree::~TempTree() {
    std::wstring root = xls::widePath(root_);
    // Removal goes by the long form, so that no path below is too long.
    if (root.rfind(L"\\\\?\\", 0) != 0) root = L"\\\\?\\" + root;
    removeTree(root);
}

std::string TempTree::makeDirectory(std::string_view relative) {
    const std::string path = root_ + std::string(relative) + "\\";
    if (!CreateDirectoryW(xls::widePath(path).c_str(), nullptr)) fail("cannot create", path);
    return path;
}

std::string TempTree::writeFile(std::string_view relative, std::string_view bytes) {
    const std::string path = root_ + std::string(relative);
    // CREATE_NEW makes a second write to the same name fail instead of replacing the first file.
    HANDLE file = CreateFileW(xls::widePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) fail("cannot create", path);
    DWORD written = 0;
    // A short write counts as a failure. So does a size that does not fit a DWORD, since the
    // truncated count then differs from bytes.size().
    const bool ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(file);
    if (!ok) fail("cannot write", path);
    return path;
}

void TempTree::setAttributes(std::string_view relative, std::uint32_t attributes) {
    const std::string path = root_ + std::string(relative);
    if (!SetFileAttributesW(xls::widePath(path).c_str(), attributes)) fail("cannot set attributes of", path);
}

}  // namespace sorvanek::testing
