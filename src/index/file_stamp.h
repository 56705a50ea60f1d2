#pragma once

#include <optional>
#include <string>

#include "index/index_records.h"

namespace sorvanek::index {

// The stamp of the file at `path`, links followed; nothing when it cannot
// be had (file_stamp_posix.cpp).
std::optional<FileStamp> fileStamp(const std::string& path);

// Whether this process may read the file at `path` now: one made unreadable
// keeps its stamp, and is to be read (and found unreadable) again.
bool fileReadable(const std::string& path);

}  // namespace sorvanek::index
