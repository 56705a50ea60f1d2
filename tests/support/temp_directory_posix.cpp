#include "support/temp_directory_posix.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace sorvanek::testing {

namespace {

namespace fs = std::filesystem;

void removeTree(const fs::path& path) {
    std::error_code ignored;
    if (fs::is_directory(fs::symlink_status(path, ignored))) {
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
        std::error_code error;
        for (fs::directory_iterator entry(path, error), end; !error && entry != end; entry.increment(error)) {
            removeTree(entry->path());
        }
    }
    fs::remove(path, ignored);
}

}  // namespace

TempDirectory::TempDirectory() {
    std::string pattern = ::testing::TempDir() + "sorvanek-XXXXXX";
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
