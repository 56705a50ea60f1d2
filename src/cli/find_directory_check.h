#pragma once

#include <optional>
#include <string>

namespace sorvanek::app {

// Why `path` names no directory to search: "No such file or directory",
// "Not a directory", ...; nothing when it names a directory (links followed).
std::optional<std::string> directoryProblem(const std::string& path);

}  // namespace sorvanek::app
