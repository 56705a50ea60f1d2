/*
 * Asks stat, which follows links, about the path and returns the C library's text for its errno,
 * or for ENOTDIR when something else lies there.
 */
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "find_directory_check.h"

namespace sorvanek::app {

std::optional<std::string> directoryProblem(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return std::string(std::strerror(errno));
    if (!S_ISDIR(status.st_mode)) return std::string(std::strerror(ENOTDIR));
    return std::nullopt;
}

}  // namespace sorvanek::app
