#include "index/readable_now.h"

#include <fcntl.h>
#include <unistd.h>

#include "search/file_system.h"

namespace sorvanek::index {

bool ReadableNow::listable(const std::string& directory) {
    const auto known = directories_.find(directory);
    if (known != directories_.end()) return known->second;
    const bool answer = ::faccessat(AT_FDCWD, directory.c_str(), R_OK | X_OK, AT_EACCESS) == 0;
    directories_.emplace(directory, answer);
    return answer;
}

bool ReadableNow::workbook(const std::string& root, const std::string& directory, const std::string& path) {
    if (directory.size() < root.size() || directory.compare(0, root.size(), root) != 0) return false;
    // Bounded by the directory's length: one step per separator below the root.
    for (std::size_t end = root.size(); end <= directory.size();) {
        if (!listable(directory.substr(0, end))) return false;
        if (end == directory.size()) break;
        const std::size_t next = directory.find(search::kPathSeparator, end);
        end = next == std::string::npos ? directory.size() : next + 1;
    }
    return ::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0;
}

}  // namespace sorvanek::index
