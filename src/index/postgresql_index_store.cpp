#include "index/postgresql_index_store.h"

namespace sorvanek::index {

IndexStatus openPostgresqlIndex(const std::string& uri, bool, std::unique_ptr<IndexStore>&) {
    return IndexError{IndexError::Kind::CannotOpen, uri + ": PostgreSQL is not yet supported"};
}

}  // namespace sorvanek::index
