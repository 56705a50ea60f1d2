#include "frontend/mount_points_posix.h"

#include <gio/gunixmounts.h>
#include <mntent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace sorvanek::frontend {
namespace {

// What a file manager leaves out as well: the file systems of the kernel's
// interfaces and of memory (proc, sysfs, devtmpfs, cgroups, tmpfs, ...), the
// system's own directories and what lies below /dev, /proc and /sys. GLib
// keeps these lists for the desktop's file managers.
bool systemInternal(const mntent& entry) {
    return g_unix_is_system_fs_type(entry.mnt_type) || g_unix_is_mount_path_system_internal(entry.mnt_dir) ||
           g_unix_is_system_device_path(entry.mnt_fsname);
}

bool holdsStorage(const char* path) {
    struct stat kind {};
    if (::stat(path, &kind) != 0 || !S_ISDIR(kind.st_mode)) return false;  // a bind mount of a single file
    struct statvfs volume {};
    return ::statvfs(path, &volume) == 0 && volume.f_blocks > 0;
}

}  // namespace

std::vector<std::string> mountPoints(const std::string& table) {
    std::vector<std::string> found;
    FILE* mounts = ::setmntent(table.c_str(), "r");
    if (mounts == nullptr) return found;
    // The reader undoes the table's escapes (\040 for a space, ...) and
    // leaves every other byte as it is.
    std::array<char, 4096> line{};
    struct mntent entry {};
    while (::getmntent_r(mounts, &entry, line.data(), static_cast<int>(line.size())) != nullptr) {
        const std::string point = entry.mnt_dir;
        if (std::find(found.begin(), found.end(), point) != found.end()) continue;
        if (point != "/" && systemInternal(entry)) continue;
        if (holdsStorage(entry.mnt_dir)) found.push_back(point);
    }
    ::endmntent(mounts);
    std::sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
        if ((a == "/") != (b == "/")) return a == "/";
        return a < b;
    });
    return found;
}

}  // namespace sorvanek::frontend
