/*
 * Chooses the storage engine by the location alone: one that names PostgreSQL goes there, and
 * everything else is opened as SQLite.
 */
#include "index/index_store.h"

#include "index/postgresql_index_store.h"
#include "index/sqlite_index_store.h"

namespace sorvanek::index {

IndexStatus openIndexStore(const std::string& location, bool create, std::unique_ptr<IndexStore>& out) {
    if (namesPostgresql(location)) return openPostgresqlIndex(location, create, out);
    return openSqliteIndex(location, create, out);
}

}  // namespace sorvanek::index
