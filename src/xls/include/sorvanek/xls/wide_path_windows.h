#pragma once

#include <string>
#include <string_view>

namespace sorvanek::xls {

// The wide form of a UTF-8 path for the Windows API's W functions. A path
// too long for the classic limit (MAX_PATH, less room for the 8.3 name that
// directory calls keep) is made absolute and given the extended-length
// prefix "\\?\" ("\\?\UNC\" for a network path), under which Windows
// takes paths of up to 32,767 characters but no longer fixes "/" or "..":
// GetFullPathNameW does that first.
std::wstring widePath(std::string_view utf8Path);

// Whether a path as widePath() gives it names an entry on a disk or a
// network share, rather than a device: the device namespace ("\\.\pipe\x",
// "\\.\NUL", a raw volume "\\.\C:") and the device names that Windows
// takes in any directory ("NUL", "COM1", also with an extension before
// Windows 11) name no file, and are not to be opened.
bool namesDiskEntry(const std::wstring& path);

}  // namespace sorvanek::xls
