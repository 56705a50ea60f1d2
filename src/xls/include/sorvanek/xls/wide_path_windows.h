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

}  // namespace sorvanek::xls
