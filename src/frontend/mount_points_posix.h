#pragma once

#include <string>
#include <vector>

namespace sorvanek::frontend {

// The mounted volumes that can hold workbooks, as the drive list shows them:
// the mount points listed in `table` (a file in the format of /etc/mtab)
// that are directories with storage behind them (pseudo file systems such
// as proc, sysfs and cgroups have none), each once, "/" first and the
// others in byte order. The paths are the mount table's own bytes, so a
// mount point whose name is not UTF-8 keeps its real name.
std::vector<std::string> mountPoints(const std::string& table = "/proc/self/mounts");

}  // namespace sorvanek::frontend
