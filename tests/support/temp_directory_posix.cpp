#include "support/temp_directory_posix.h"

#include <gtest/gtest.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <tuple>
#include <vector>

namespace sorvanek::testing {

namespace {

constexpr int kDirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Unlinks the files and links of the directory open as `directory`, opening
// again what a test locked, and gives the names of its subdirectories.
std::vector<std::string> clear(int directory) {
    std::vector<std::string> subdirectories;
    DIR* listing = fdopendir(::dup(directory));
    if (listing == nullptr) return subdirectories;
    while (const dirent* entry = readdir(listing)) {
        const std::string name = entry->d_name;
        struct stat info {};
        if (name == "." || name == ".." || ::fstatat(directory, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            // A directory left unreadable is made readable to be emptied; if
            // that fails, its removal below says so.
            std::ignore = ::fchmodat(directory, name.c_str(), 0700, 0);
            subdirectories.push_back(name);
        } else {
            ::unlinkat(directory, name.c_str(), 0);
        }
    }
    closedir(listing);
    return subdirectories;
}

// Top down, one directory handle at a time: each directory's subdirectories
// are moved up under the root before it is removed, so that no call takes a
// path longer than a name or acts deep in the tree, where the system's path
// checks make each removal cost in proportion to the depth.
void removeTree(const std::string& root) {
    ::chmod(root.c_str(), 0700);
    const int top = ::open(root.c_str(), kDirectoryFlags);
    if (top < 0) return;
    std::vector<std::string> pending = clear(top);  // directories right under the root
    std::size_t moved = 0;
    while (!pending.empty()) {
        const std::string name = pending.back();
        pending.pop_back();
        const int directory = ::openat(top, name.c_str(), kDirectoryFlags);
        if (directory >= 0) {
            for (const std::string& below : clear(directory)) {
                const std::string up = ".removed-" + std::to_string(moved++);
                if (::renameat(directory, below.c_str(), top, up.c_str()) == 0) pending.push_back(up);
            }
            ::close(directory);
        }
        ::unlinkat(top, name.c_str(), AT_REMOVEDIR);
    }
    ::close(top);
    ::rmdir(root.c_str());
}

}  // namespace

// In memory where the system offers it: on a disk, making and removing the
// trees thousands of levels deep that some tests build costs milliseconds a
// directory.
TempDirectory::TempDirectory() {
    const bool inMemory = ::access("/dev/shm", W_OK | X_OK) == 0;
    std::string pattern = (inMemory ? std::string("/dev/shm/") : ::testing::TempDir()) + "sorvanek-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) root_ = pattern;
}

TempDirectory::~TempDirectory() {
    if (!root_.empty()) removeTree(root_);
}

std::string TempDirectory::path(std::string_view relative) const { return root_ + "/" + std::string(relative); }

bool TempDirectory::write(std::string_view relative, std::string_view bytes) const {
    std::ofstream out(path(relative), std::ios::binary);
    out << bytes;
    return static_cast<bool>(out.flush());
}

bool TempDirectory::makeDirectory(std::string_view relative) const {
    return ::mkdir(path(relative).c_str(), 0700) == 0;
}

}  // namespace sorvanek::testing
