#include "index/index_store.h"
#include "index/sqlite_index_store.h"

namespace sorvanek::index {

// sorvanek-find starts the program of the other engine for a connection
// URI; one given here was passed to this program by hand.
IndexStatus openIndexStore(const std::string& location, bool create, std::unique_ptr<IndexStore>& out) {
    if (namesPostgresql(location)) {
        return IndexError{IndexError::Kind::CannotOpen,
                          "this program keeps SQLite indexes: ask sorvanek-find, which starts the one for PostgreSQL"};
    }
    return openSqliteIndex(location, create, out);
}

}  // namespace sorvanek::index
