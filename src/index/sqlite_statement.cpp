/*
 * Replaces the held statement with a newly compiled one; after a refusal none is held and
 * prepared() is false.
 */
#include "index/sqlite_statement.h"

namespace sorvanek::index {

int SqliteStatement::prepare(sqlite3* db, std::string_view sql) {
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    return sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement_,
                              nullptr);
}

}  // namespace sorvanek::index
