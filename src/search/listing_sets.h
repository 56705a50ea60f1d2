#pragma once

#include "search/file_system.h"

namespace sorvanek::search {

// The flat listing takes files of every kind but no directories; the walk
// takes directories and files but nothing with the system attribute.
inline constexpr Attributes kFlatSet = kReadOnly | kHidden | kSystem | kArchive;
inline constexpr Attributes kWalkSet = kReadOnly | kHidden | kDirectory | kArchive;

}  // namespace sorvanek::search
