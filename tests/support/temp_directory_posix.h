#pragma once

#include <string>
#include <string_view>

namespace sorvanek::testing {

// A directory made afresh under the test's temporary directory, removed with
// all that is below it when this goes: directories a test locked are opened
// again first, and links are removed, never followed.
class TempDirectory {
public:
    TempDirectory();
    ~TempDirectory();
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    // Its path, without a closing "/"; empty when it could not be made.
    const std::string& root() const { return root_; }

    // The path of `relative` below it.
    std::string path(std::string_view relative) const;

    // Writes a file, and makes a directory, at `relative`; false on failure.
    bool write(std::string_view relative, std::string_view bytes) const;
    bool makeDirectory(std::string_view relative) const;

private:
    std::string root_;
};

}  // namespace sorvanek::testing
