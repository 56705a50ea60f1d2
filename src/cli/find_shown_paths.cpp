/*
 * Replaces the first added prefix that holds the path with its given name; a path under none is
 * returned unchanged.
 */
#include "find_shown_paths.h"

#include <string_view>

namespace sorvanek::app {

std::string ShownPaths::of(const std::string& path) const {
    for (const auto& [lies, given] : under_) {
        if (!path.starts_with(lies)) continue;
        std::string_view rest = std::string_view(path).substr(lies.size());
        // A prefix must end where a path component does: "/a/b" leaves "c" of "/a/bc", which is no
        // match.
        if (!rest.empty() && !lies.ends_with('/') && rest.front() != '/') continue;
        // Keeps "./" and "/x" from joining as ".//x".
        if (given.ends_with('/') && rest.starts_with('/')) rest.remove_prefix(1);
        return given + std::string(rest);
    }
    return path;
}

}  // namespace sorvanek::app
