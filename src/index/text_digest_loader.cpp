#include "index/text_digest_loader.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

#include "index/sqlite_statement.h"

namespace sorvanek::index {

namespace {

IndexError failedReading(sqlite3* db) {
    return IndexError{IndexError::Kind::Failed,
                      std::string("reading the texts: ") + (db != nullptr ? sqlite3_errmsg(db) : "out of memory")};
}

}  // namespace

IndexStatus loadTextDigests(sqlite3* db, TextIds& out) {
    SqliteStatement last;
    if (last.prepare(db, "SELECT max(id) FROM texts") != SQLITE_OK || last.step() != SQLITE_ROW)
        return failedReading(db);
    out.reserve(static_cast<std::size_t>(std::max<std::int64_t>(last.integer(0), 0)));
    SqliteStatement texts;
    if (texts.prepare(db, "SELECT id, text FROM texts") != SQLITE_OK) return failedReading(db);
    int code;
    while ((code = texts.step()) == SQLITE_ROW) out.emplace(digestOf(texts.text(1)), texts.integer(0));
    if (code != SQLITE_DONE) return failedReading(db);
    return std::nullopt;
}

TextDigestLoader::TextDigestLoader(std::string path) : thread_([this, path = std::move(path)] { load(path); }) {}

TextDigestLoader::~TextDigestLoader() {
    if (thread_.joinable()) thread_.join();
}

void TextDigestLoader::load(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        failure_ = failedReading(db);
    } else {
        sqlite3_busy_timeout(db, 10000);
        failure_ = loadTextDigests(db, ids_);
    }
    sqlite3_close_v2(db);
}

IndexStatus TextDigestLoader::take(TextIds& out) {
    if (thread_.joinable()) thread_.join();
    if (failure_) return failure_;
    out = std::move(ids_);
    ids_ = {};
    return std::nullopt;
}

}  // namespace sorvanek::index
