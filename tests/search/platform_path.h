#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "search/file_system.h"

namespace sorvanek::search::testing {

// The in-memory tests write their paths with "/"; the engine builds paths
// with kPathSeparator. These turn every "/" of a text written so into the
// platform's separator, so that one set of cases holds on every platform.
inline std::string platformPath(std::string_view slashed) {
    std::string path(slashed);
    std::replace(path.begin(), path.end(), '/', kPathSeparator);
    return path;
}

// Each text of `slashed` as platformPath() gives it: paths, or log lines
// whose only "/" are those of their paths.
inline std::vector<std::string> platformPaths(const std::vector<std::string>& slashed) {
    std::vector<std::string> paths;
    paths.reserve(slashed.size());
    for (const std::string& text : slashed) paths.push_back(platformPath(text));
    return paths;
}

}  // namespace sorvanek::search::testing
