#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sorvanek::app {

// Paths said as the user named them. The index keeps and looks up a DIR
// given relative to the working directory by where it lies; what is said of
// the paths below it is said under the DIR as given, as a search of that DIR
// says it.
class ShownPaths {
public:
    // Paths under `lies` are shown under `given`.
    void add(std::string lies, std::string given) { under_.emplace_back(std::move(lies), std::move(given)); }
    std::string of(const std::string& path) const;

private:
    std::vector<std::pair<std::string, std::string>> under_;
};

}  // namespace sorvanek::app
