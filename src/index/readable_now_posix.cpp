/*
 * Walks the levels from the DIR down to the workbook's directory and asks the system about each,
 * then about the file; the first refusal decides the answer. Each directory's answer is kept as
 * long as the object lives, so workbooks that share directories cost one call per directory, while
 * files are asked about every time.
 */
#include "index/readable_now.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "search/file_system.h"
#include "sorvanek/xls/error.h"

namespace sorvanek::index {

namespace {

// In the words of the search's file system.
std::string refusal(int error) { return xls::makeError(xls::ErrorKind::CannotOpen, std::strerror(error)).message(); }

}  // namespace

int ReadableNow::listable(const std::string& directory) {
    const auto known = directories_.find(directory);
    if (known != directories_.end()) return known->second;
    // AT_EACCESS asks by the effective ids, which opening a file goes by too.
    const int answer = ::faccessat(AT_FDCWD, directory.c_str(), R_OK, AT_EACCESS) == 0 ? 0 : errno;
    directories_.emplace(directory, answer);
    return answer;
}

ReadableNow::Answer ReadableNow::workbook(const std::string& root, const std::string& directory,
                                          const std::string& path, std::optional<search::SearchFault>& fault) {
    fault.reset();
    // Also keeps every `end` below within the directory's length.
    if (directory.size() < root.size() || directory.compare(0, root.size(), root) != 0) return Answer::Gone;
    // Bounded by the directory's length: one step per separator below the root.
    for (std::size_t end = root.size(); end <= directory.size();) {
        const std::string level = directory.substr(0, end);
        if (const int error = listable(level)) {
            // Only a refusal of rights is told; any other error, such as ENOENT, counts as gone,
            // without a fault.
            if (error != EACCES) return Answer::Gone;
            // Named as the search names a directory it could not list.
            std::string named = level;
            // A lone "/" stays whole.
            if (named.size() > 1) named.pop_back();
            if (told_.insert(named).second) {
                fault = search::SearchFault{search::SearchFault::Kind::Unreadable, std::move(named), refusal(error)};
            }
            return Answer::Unlisted;
        }
        if (end == directory.size()) break;
        const std::size_t next = directory.find(search::kPathSeparator, end);
        // Past the separator: "/a/" and "/a/b/c/" give the levels "/a/", "/a/b/", "/a/b/c/".
        end = next == std::string::npos ? directory.size() : next + 1;
    }
    if (::faccessat(AT_FDCWD, path.c_str(), R_OK, AT_EACCESS) == 0) return Answer::Readable;
    if (errno != EACCES) return Answer::Gone;
    fault = search::SearchFault{search::SearchFault::Kind::Unreadable, path, refusal(EACCES)};
    return Answer::Unreadable;
}

}  // namespace sorvanek::index
