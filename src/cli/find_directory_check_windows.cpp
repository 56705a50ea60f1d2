#include <windows.h>

#include "find_directory_check.h"
#include "sorvanek/xls/wide_path_windows.h"

namespace sorvanek::app {

// Said in the words the POSIX build takes from the C library, so that both
// builds name the same fault alike.
std::optional<std::string> directoryProblem(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(xls::widePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        switch (error) {
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:
            case ERROR_INVALID_NAME:
            case ERROR_BAD_NETPATH:
            case ERROR_INVALID_DRIVE: return std::string("No such file or directory");
            case ERROR_ACCESS_DENIED: return std::string("Permission denied");
            default: return "cannot be read (error " + std::to_string(error) + ")";
        }
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return std::string("Not a directory");
    return std::nullopt;
}

}  // namespace sorvanek::app
