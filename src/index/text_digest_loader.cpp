/*
 * Builds the map from digest to text id, either on the caller's connection or on several threads
 * in two phases. Each thread first reads its own range of ids into its own vector; after a barrier
 * it fills map parts that no other thread touches, so no lock is needed. take() joins the threads
 * and hands over the map, or the first failure by range.
 */
#include "index/text_digest_loader.h"

#include <barrier>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

#include "index/sqlite_statement.h"

namespace sorvanek::index {

namespace {

// SQLite leaves no handle at all when it cannot allocate one, hence the null case.
IndexError failedReading(sqlite3* db) {
    return IndexError{IndexError::Kind::Failed,
                      std::string("reading the texts: ") + (db != nullptr ? sqlite3_errmsg(db) : "out of memory")};
}

// Every text with an id in (after, upTo], as its digest and id.
template <typename Take>
IndexStatus readDigests(sqlite3* db, std::int64_t after, std::int64_t upTo, const Take& take) {
    SqliteStatement texts;
    if (texts.prepare(db, "SELECT id, text FROM texts WHERE id > ? AND id <= ?") != SQLITE_OK) return failedReading(db);
    texts.bind(1, after);
    texts.bind(2, upTo);
    int code;
    while ((code = texts.step()) == SQLITE_ROW) take(digestOf(texts.text(1)), texts.integer(0));
    // Any end but SQLITE_DONE is a failure, so a range cut short is not taken for a whole one.
    if (code != SQLITE_DONE) return failedReading(db);
    return std::nullopt;
}

}  // namespace

std::optional<std::int64_t> TextIds::find(const TextDigest& digest) const {
    const Part& part = parts_[partNumber(digest)];
    const auto found = part.find(digest);
    if (found == part.end()) return std::nullopt;
    return found->second;
}

void TextIds::clear() {
    for (Part& part : parts_) part = {};
}

IndexStatus loadTextDigests(sqlite3* db, TextIds& out) {
    return readDigests(db, INT64_MIN, INT64_MAX,
                       [&](const TextDigest& digest, std::int64_t id) { out.emplace(digest, id); });
}

TextDigestLoader::TextDigestLoader(std::string path, std::int64_t lastId, unsigned threads)
    : path_(std::move(path)), read_(threads), failures_(threads) {
    // Rounded up, so never 0 for a small lastId; threads must be at least 1. With lastId 10 and 3
    // threads the step is 4: ids up to 4, 5 to 8, and 9 onwards. The outer ranges are open-ended,
    // so ids beyond lastId are read too.
    const std::int64_t step = lastId / threads + 1;
    // Shared, because the threads may still wait on it after the constructor has returned.
    auto reading = std::make_shared<std::barrier<>>(static_cast<std::ptrdiff_t>(threads));
    unsigned started = 0;
    try {
        for (; started < threads; ++started) {
            const unsigned i = started;
            const std::int64_t after = i == 0 ? INT64_MIN : step * i;
            const std::int64_t upTo = i + 1 == threads ? INT64_MAX : step * (i + 1);
            threads_.emplace_back([this, i, after, upTo, reading, threads] {
                readRange(i, after, upTo);
                // fill() reads the vectors of all threads, so none may start before every range is
                // done. Of 3 threads, the second then fills parts 1, 4, 7, 10 and 13.
                reading->arrive_and_wait();
                for (std::size_t part = i; part < TextIds::kParts; part += threads) fill(part);
            });
        }
    } catch (const std::system_error& error) {
        // No thread for every range: the others are not waited for, and take()
        // fails, which has the digests read on the store's own connection.
        for (unsigned i = started; i < threads; ++i) {
            failures_[i] = IndexError{IndexError::Kind::Failed, std::string("reading the texts: ") + error.what()};
            reading->arrive_and_drop();
        }
    }
}

TextDigestLoader::~TextDigestLoader() {
    for (std::thread& thread : threads_) thread.join();
}

// Here `part` is the number of the thread and its range, not a part of the map as in fill().
void TextDigestLoader::readRange(std::size_t part, std::int64_t after, std::int64_t upTo) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        failures_[part] = failedReading(db);
    } else {
        sqlite3_busy_timeout(db, 10000);
        Read& read = read_[part];
        failures_[part] = readDigests(db, after, upTo, [&](const TextDigest& digest, std::int64_t id) {
            read.emplace_back(digest, id);
        });
    }
    // Closed after a failed open as well, and only once the error message has been taken from it.
    sqlite3_close_v2(db);
}

void TextDigestLoader::fill(std::size_t part) {
    TextIds::Part& into = ids_.parts_[part];
    std::size_t count = 0;
    for (const Read& read : read_) count += read.size();
    // An even share plus a quarter for uneven parts: 6400 texts reserve 400 + 100 = 500.
    into.reserve(count / TextIds::kParts + count / (4 * TextIds::kParts));
    for (const Read& read : read_) {
        for (const auto& [digest, id] : read) {
            if (TextIds::partNumber(digest) == part) into.emplace(digest, id);
        }
    }
}

IndexStatus TextDigestLoader::take(TextIds& out) {
    for (std::thread& thread : threads_) thread.join();
    // A thread can be joined only once; emptied, the list leaves the destructor nothing to join.
    threads_.clear();
    for (IndexStatus& failure : failures_) {
        if (failure) return failure;
    }
    out = std::move(ids_);
    ids_.clear();
    return std::nullopt;
}

}  // namespace sorvanek::index
