/*
 * Takes a file's identity, size and modification time from one stat call, and its readability from
 * a separate check.
 */
#include "index/file_stamp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvanek::index {

std::optional<FileStamp> fileStamp(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    // Folds the modification time into one count: 2 s and 5 ns give 2000000005.
    constexpr std::int64_t kNanoseconds = 1000000000;
    return FileStamp{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
                     static_cast<std::uint64_t>(info.st_size),
                     static_cast<std::int64_t>(info.st_mtim.tv_sec) * kNanoseconds + info.st_mtim.tv_nsec};
}

// AT_EACCESS tests the effective ids, as open() does; plain access() would test the real ones.
bool fileReadable(const std::string& path) { return ::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0; }

}  // namespace sorvanek::index
