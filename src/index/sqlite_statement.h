#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace sorvanek::index {

// One prepared SQLite statement: binds by position (from 1), steps, reads
// columns (from 0), and is reset for its next use.
class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement() { sqlite3_finalize(statement_); }

    // SQLITE_OK, or the code of the refusal.
    int prepare(sqlite3* db, std::string_view sql);
    bool prepared() const { return statement_ != nullptr; }

    void bind(int at, std::int64_t value) { sqlite3_bind_int64(statement_, at, value); }
    void bindText(int at, std::string_view text) {
        sqlite3_bind_text64(statement_, at, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    }
    void bindBlob(int at, std::string_view bytes) {
        // A zero-length blob rather than NULL for an empty text.
        sqlite3_bind_blob64(statement_, at, bytes.empty() ? "" : bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    }
    void bindNull(int at) { sqlite3_bind_null(statement_, at); }

    // SQLITE_ROW, SQLITE_DONE or the code of a failure.
    int step() { return sqlite3_step(statement_); }
    void reset() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }

    bool isNull(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
    std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
    std::string_view bytes(int column) const {
        const void* data = sqlite3_column_blob(statement_, column);
        const int size = sqlite3_column_bytes(statement_, column);
        return data == nullptr || size <= 0 ? std::string_view{}
                                             : std::string_view(static_cast<const char*>(data), static_cast<std::size_t>(size));
    }
    std::string_view text(int column) const {
        const unsigned char* data = sqlite3_column_text(statement_, column);
        const int size = sqlite3_column_bytes(statement_, column);
        return data == nullptr || size <= 0
                   ? std::string_view{}
                   : std::string_view(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size));
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace sorvanek::index
