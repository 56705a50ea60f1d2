#include "index/postgresql_index_store.h"

namespace sorvanek::index {

IndexStatus openPostgresqlIndex(const std::string&, bool, std::unique_ptr<IndexStore>&) {
    return IndexError{IndexError::Kind::CannotOpen, "this build has no PostgreSQL"};
}

}  // namespace sorvanek::index
