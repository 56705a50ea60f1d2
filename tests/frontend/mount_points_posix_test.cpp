// The drive list's volumes, read from a mount table of the test's own.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "frontend/mount_points_posix.h"

namespace sorvanek::frontend {
namespace {

namespace fs = std::filesystem;

TEST(MountPoints, DirectoriesWithStorageOnceRootFirstAndTheirBytesKept) {
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and the string holds the
    // real directory name afterwards.
    std::string pattern = (fs::temp_directory_path() / "mounts-XXXXXX").native();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string top = pattern;
    const std::string legacy = top + "/\xb2\xe2\xca\xd4";  // a legacy code page's bytes, no UTF-8
    for (const std::string& directory : {top + "/plain", top + "/with space", legacy}) {
        ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0) << directory;
    }
    std::ofstream(top + "/file") << "a bind mount of a single file";
    const std::string table = top + "/mounts";
    // The table separates its fields by blanks, so a space inside a path is written as octal 040
    // and has to come back as a space. The stream is a temporary: it is closed at the end of the
    // statement, before mountPoints reads the table.
    std::ofstream(table) << "overlay / overlay rw 0 0\n"
                         << "tmpfs " << top << "/with\\040space tmpfs rw 0 0\n"
                         << "tmpfs " << legacy << " tmpfs rw 0 0\n"
                         << "proc /proc proc rw 0 0\n"  // no storage behind it
                         << "tmpfs " << top << "/plain tmpfs rw 0 0\n"
                         << "tmpfs " << top << "/file tmpfs rw 0 0\n"
                         << "tmpfs " << top << "/missing tmpfs rw 0 0\n"
                         << "tmpfs " << top << "/plain tmpfs rw 0 0\n";

    // The order is by bytes and not by table line: "plain" comes before "with space", and the
    // legacy name, starting with B2, comes last. The second line for "plain" adds nothing, and the
    // single file and the missing directory drop out.
    EXPECT_EQ(mountPoints(table), (std::vector<std::string>{"/", top + "/plain", top + "/with space", legacy}));
    // A table that cannot be opened gives an empty list.
    EXPECT_TRUE(mountPoints(top + "/no such table").empty());
    fs::remove_all(top);
}

TEST(MountPoints, TheSystemsOwnTableStartsWithTheRoot) {
    const std::vector<std::string> points = mountPoints();
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front(), "/");
}

}  // namespace
}  // namespace sorvanek::frontend
