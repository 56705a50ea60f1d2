#pragma once

#include <string_view>

namespace sorvanek::index {

// What the text of a location would open: a postgresql:// (or postgres://)
// connection URI a PostgreSQL index, anything else the path of an SQLite
// file. Header-only, as sorvanek-find chooses by it which index program to
// start without linking the index.
inline bool namesPostgresql(std::string_view location) {
    return location.starts_with("postgresql://") || location.starts_with("postgres://");
}

}  // namespace sorvanek::index
