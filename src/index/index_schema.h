#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "index/index_error.h"

namespace sorvanek::index {

// The version of the tables an index holds, kept in the index itself: an
// index of another version is refused rather than read wrongly. Each store
// counts its own.
inline constexpr std::int64_t kSqliteIndexFormat = 5;
inline constexpr std::int64_t kPostgresqlIndexFormat = 4;

// An index of another version: made by another sorvanek-find, so made
// again rather than read or written. `how`: what making it again takes.
inline IndexError formatRefused(std::int64_t found, std::int64_t wanted, std::string_view how = "remove it, then --index") {
    return IndexError{IndexError::Kind::NotIndex,
                      "its tables are of format " + std::to_string(found) + ", this sorvanek-find's of " +
                          std::to_string(wanted) + ": make the index again (" + std::string(how) + ")"};
}

}  // namespace sorvanek::index
