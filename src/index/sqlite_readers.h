#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "index/index_error.h"

namespace sorvanek::index {

// Connections of their own to one SQLite index, each on a thread of its
// own, that read the very state of the index the query's own transaction
// reads: a query that must go through much of the index (the cells of many
// workbooks, every text for a keyword too short for a trigram) shares that
// work among them.
//
// SQLite as Debian builds it cannot hand one transaction's state to another
// connection, so the state is checked instead: a connection of the
// readers' own asks the index's data version before the query's transaction
// begins (mark) and again once every reader has begun its own. Unchanged,
// no write was committed in between, and every transaction reads what the
// query's reads. Changed, the readers do nothing and the query reads alone.
class SqliteReaders {
public:
    using Work = std::function<IndexStatus(unsigned reader, sqlite3* db)>;

    explicit SqliteReaders(std::string path) : path_(std::move(path)) {}
    ~SqliteReaders();
    SqliteReaders(const SqliteReaders&) = delete;
    SqliteReaders& operator=(const SqliteReaders&) = delete;

    // Before the query's transaction begins. Readers that cannot mark do
    // nothing later.
    void mark();

    // `work(reader, db)` for each of `count` readers at once. False, with
    // nothing done, where the index may have changed since mark() or a
    // reader could not begin: the caller then does the work itself. The
    // first failure of the work is `status`. A reader's connection is kept
    // for the next run, its transaction not.
    bool run(unsigned count, const Work& work, IndexStatus& status);

    // How many readers a job of `items` parts is worth: at most one a
    // processor, up to eight, and none for a single part.
    static unsigned worthFor(std::size_t items);

private:
    std::int64_t dataVersion();

    std::string path_;
    std::vector<sqlite3*> connections_;  // by reader, each used by its thread alone while a run lasts
    sqlite3* probe_ = nullptr;
    std::int64_t marked_ = -1;
};

// An SQLite index opened to be read, as a query opens it: the file mapped
// into memory rather than read a page at a time.
int openForReading(const std::string& path, sqlite3*& db);

}  // namespace sorvanek::index
