#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvanek::testing {

// A directory of the test's own under the system's temporary directory,
// removed with everything in it (long paths, read-only, hidden and system
// entries included) when the test ends. Paths are UTF-8 with "\" and end in
// "\" for directories.
class TempTree {
public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& root() const { return root_; }

    // `relative` below the root; the parent directories must exist.
    std::string makeDirectory(std::string_view relative);
    std::string writeFile(std::string_view relative, std::string_view bytes);
    // Sets the entry's Windows attribute bits (FILE_ATTRIBUTE_*).
    void setAttributes(std::string_view relative, std::uint32_t attributes);

private:
    std::string root_;
};

}  // namespace sorvanek::testing
