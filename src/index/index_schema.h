#pragma once

#include <cstdint>

namespace sorvanek::index {

// The version of the tables an index holds, kept in the index itself: an
// index of another version is refused rather than read wrongly.
inline constexpr std::int64_t kIndexFormat = 2;

}  // namespace sorvanek::index
