#pragma once

#include <memory>
#include <string>

#include "index/index_store.h"

namespace sorvanek::index {

// The index in one SQLite file (sqlite_index_store.cpp): the embedded
// engine, nothing to set up. Written in WAL mode, so that queries read the
// last committed state while an update run writes.
IndexStatus openSqliteIndex(const std::string& path, bool create, std::unique_ptr<IndexStore>& out);

}  // namespace sorvanek::index
