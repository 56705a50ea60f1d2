#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sorvanek::window_win32 {

// What the directory list shows for one open directory: the chain from the
// drive root down to it, then its subdirectories sorted by name. Paths are
// UTF-8; a drive root keeps its trailing "\", no other directory has one.
struct DirectoryChain {
    std::vector<std::string> chain;           // the root first, the open directory last
    std::vector<std::string> subdirectories;  // full paths
};

// Nothing when the directory cannot be listed. Hidden and system
// directories are listed too, since the walk enters them as well.
std::optional<DirectoryChain> readDirectoryChain(const std::string& directory);

// The last step of a path, or the root itself.
std::string entryName(const std::string& path);

}  // namespace sorvanek::window_win32
