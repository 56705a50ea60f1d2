#pragma once

#if !defined(_WIN32)

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sorvanek::search {

// Handles on the directories along the path asked for last, kept from one
// call to the next, so that every directory is opened relative to its
// parent's handle, one name at a time: a path of any length resolves (the
// system's own path calls stop at PATH_MAX), and a walk that goes down and
// back up opens each directory it enters once. Names resolve as the system
// resolves them in a path: links followed, ".." the parent of where the
// name before it led.
//
// A chain thousands of levels deep keeps only some of its handles open (the
// nearest levels and evenly spaced ones above them); a level whose handle
// was let go is opened again from the nearest open one above it.
class DirectoryHandles {
public:
    DirectoryHandles() = default;
    DirectoryHandles(const DirectoryHandles&) = delete;
    DirectoryHandles& operator=(const DirectoryHandles&) = delete;
    ~DirectoryHandles();

    // A handle on the directory at `path` (with or without a trailing "/")
    // for the *at calls, valid until the next call; -1 with errno set when
    // the path leads to no directory that can be opened. The handle looks
    // names up but does not read the directory: search permission on each
    // directory of the way is enough, as for a path.
    int open(std::string_view path);

    // How many handles are open now (the working directory not counted).
    std::size_t openHandles() const;

private:
    struct Level {
        std::size_t begin = 0;  // its name in path_
        std::size_t end = 0;
        int fd = -1;            // -1 while let go
    };

    void reset(bool absolute);
    void truncate(std::size_t levels);
    bool reopen(std::size_t level);
    void letGo();

    bool absolute_ = false;
    std::size_t stride_ = 1;     // of the levels kept open above the nearest ones
    std::string path_;           // the path of the deepest level, as it was asked for
    std::vector<Level> levels_;  // [0] is "/" or the working directory
};

}  // namespace sorvanek::search

#endif
