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

// Builds real directories and a mount table that names them, so that both the table's text and
// what is on disk decide the list.
TEST(MountPoints, TheVolumesAFileManagerShowsOnceRootFirstAndTheirBytesKept) {
    // mkdtemp writes the finished name over the X's in place, hence the mutable string, copied
    // into `top` only afterwards.
    std::string pattern = (fs::temp_directory_path() / "mounts-XXXXXX").native();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::string top = pattern;
    const std::string legacy = top + "/\xb2\xe2\xca\xd4";  // a legacy code page's bytes, no UTF-8
    // "missing" is left out on purpose: the table names it, but no such directory exists.
    for (const std::string& directory : {top + "/usb", top + "/with space", legacy, top + "/share", top + "/ram",
                                         top + "/sandbox"}) {
        ASSERT_EQ(::mkdir(directory.c_str(), 0755), 0) << directory;
    }
    std::ofstream(top + "/file") << "a bind mount of a single file";
    const std::string table = top + "/mounts";
    // The stream is a temporary, closed at the end of this statement, so the table is complete
    // before it is read. A space in a mount point is written as the octal escape \040.
    std::ofstream(table) << "overlay / overlay rw 0 0\n"
                         << "/dev/sdb1 " << top << "/with\\040space vfat rw 0 0\n"
                         << "/dev/sdc1 " << legacy << " ntfs3 rw 0 0\n"
                         << "proc /proc proc rw 0 0\n"
                         << "devtmpfs /dev devtmpfs rw 0 0\n"
                         << "tmpfs /dev/shm tmpfs rw 0 0\n"
                         << "cgroup2 /sys/fs/cgroup cgroup2 rw 0 0\n"
                         << "tmpfs /run tmpfs rw 0 0\n"
                         << "/dev/sda2 /home ext4 rw 0 0\n"  // a system directory, browsed from "/"
                         << "/dev/sdb2 " << top << "/usb ext4 rw 0 0\n"
                         << "//server/share " << top << "/share cifs rw 0 0\n"
                         << "tmpfs " << top << "/ram tmpfs rw 0 0\n"
                         << "tmpfs " << top << "/sandbox tmpfs rw 0 0\n"
                         << "/dev/sda1 " << top << "/file ext4 rw 0 0\n"
                         << "/dev/sdd1 " << top << "/missing ext4 rw 0 0\n"
                         << "/dev/sdb2 " << top << "/usb ext4 rw 0 0\n";

    // After the root the order is by bytes: "share", "usb", "with space", then the legacy name,
    // whose first byte 0xb2 sorts after ASCII. "usb" is mounted twice but listed once.
    EXPECT_EQ(mountPoints(table), (std::vector<std::string>{"/", top + "/share", top + "/usb", top + "/with space",
                                                            legacy}));
    // A table that cannot be opened gives an empty list, without even the root.
    EXPECT_TRUE(mountPoints(top + "/no such table").empty());
    fs::remove_all(top);
}

TEST(MountPoints, TheSystemsOwnTableStartsWithTheRoot) {
    const std::vector<std::string> points = mountPoints();
    // front() on an empty vector is undefined, so an empty list must end the test here.
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points.front(), "/");
}

}  // namespace
}  // namespace sorvanek::frontend
