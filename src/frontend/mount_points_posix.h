#pragma once

#include <string>
#include <vector>

namespace sorvanek::frontend {

// The mounted volumes that can hold workbooks, as the drive list shows them
// and as a file manager lists them: "/", then the other mount points listed
// in `table` (a file in the format of /etc/mtab) that are no file system of
// the system's own (proc, sysfs, devtmpfs, cgroups, tmpfs, nor anything
// mounted on the system's directories or below /dev, /proc and /sys) and
// are directories with storage behind them, such as removable media and
// network shares; each once, in byte order. The paths are the mount table's own bytes, so a
// mount point whose name is not UTF-8 keeps its real name.
std::vector<std::string> mountPoints(const std::string& table = "/proc/self/mounts");

}  // namespace sorvanek::frontend
