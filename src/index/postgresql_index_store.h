#pragma once

#include <memory>
#include <string>

#include "index/index_store.h"

namespace sorvanek::index {

// The index in a PostgreSQL database (postgresql_index_store.cpp), shared
// by many users and by the file servers that each index their own shares.
// `uri` is a libpq connection URI.
IndexStatus openPostgresqlIndex(const std::string& uri, bool create, std::unique_ptr<IndexStore>& out);

}  // namespace sorvanek::index
