/*
 * Runs work on several threads, each with its own connection, once all are known to read the state
 * seen at mark(). In run(), each thread begins its transaction, counts the latch down and waits on
 * the shared future; the calling thread then compares data versions and answers them all with one
 * yes or no. Connections stay open between runs, transactions do not, so mark() has to come before
 * each query's transaction.
 */
#include "index/sqlite_readers.h"

#include <algorithm>
#include <future>
#include <latch>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "index/sqlite_statement.h"

namespace sorvanek::index {

namespace {

// A connection in a read transaction that has read, so that its state is
// fixed: in WAL mode a transaction takes the state of its first read.
bool beginReading(const std::string& path, sqlite3*& db) {
    if (db == nullptr && openForReading(path, db) != SQLITE_OK) return false;
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    // BEGIN alone takes no state, so this row has to be read before the latch is counted down. The
    // transaction outlives the statement.
    SqliteStatement first;
    return first.prepare(db, "SELECT format FROM sorvanek_index") == SQLITE_OK && first.step() == SQLITE_ROW;
}

}  // namespace

int openForReading(const std::string& path, sqlite3*& db) {
    const int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    // A failed open can still leave a handle in db, which is the caller's to close.
    if (code != SQLITE_OK) return code;
    sqlite3_busy_timeout(db, 10000);
    return sqlite3_exec(db, "PRAGMA mmap_size=1099511627776", nullptr, nullptr, nullptr);
}

SqliteReaders::~SqliteReaders() {
    for (sqlite3* db : connections_) sqlite3_close_v2(db);
    sqlite3_close_v2(probe_);
}

// The number means something only against an earlier one from the same connection, hence the
// lasting probe_. It is read outside a transaction, which would hide later commits. -1 stands for
// a failure.
std::int64_t SqliteReaders::dataVersion() {
    SqliteStatement version;
    if (version.prepare(probe_, "PRAGMA data_version") != SQLITE_OK || version.step() != SQLITE_ROW) return -1;
    return version.integer(0);
}

void SqliteReaders::mark() {
    // Cleared first, so that a failed open leaves run() refusing instead of comparing with an
    // older mark.
    marked_ = -1;
    if (probe_ == nullptr && openForReading(path_, probe_) != SQLITE_OK) {
        sqlite3_close_v2(probe_);
        probe_ = nullptr;
        return;
    }
    marked_ = dataVersion();
}

unsigned SqliteReaders::worthFor(std::size_t items) {
    if (items < 2) return 0;
    // hardware_concurrency() may be 0 when unknown, which becomes 1. With 16 processors, 3 items
    // get 3 readers and 20 get 8.
    const unsigned processors = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    return static_cast<unsigned>(std::min<std::size_t>(processors, items));
}

bool SqliteReaders::run(unsigned count, const Work& work, IndexStatus& status) {
    if (marked_ < 0 || count == 0) return false;
    struct Reader {
        bool begun = false;
        IndexStatus status;
    };
    std::vector<Reader> readers(count);
    // Grown before any thread starts, since the threads hold references to the elements.
    if (connections_.size() < count) connections_.resize(count, nullptr);
    std::latch begun(count);
    std::promise<bool> decided;
    const std::shared_future<bool> go = decided.get_future().share();
    std::vector<std::thread> threads;
    threads.reserve(count);
    try {
        for (unsigned i = 0; i < count; ++i) {
            threads.emplace_back([&, i] {
                Reader& reader = readers[i];
                sqlite3*& db = connections_[i];
                reader.begun = beginReading(path_, db);
                begun.count_down();
                if (go.get()) reader.status = work(i, db);
                // Autocommit is off only where BEGIN succeeded. Ending the transaction lets the
                // next run see a newer state.
                if (db != nullptr && sqlite3_get_autocommit(db) == 0) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            });
        }
    } catch (const std::system_error&) {
        // No thread for every reader: the others are told to do nothing.
        begun.count_down(static_cast<std::ptrdiff_t>(count - threads.size()));
    }
    begun.wait();
    // A reader whose thread never started still has begun false, so the run is refused.
    const bool everyReader = std::all_of(readers.begin(), readers.end(), [](const Reader& r) { return r.begun; });
    // Asked only after every reader has its state: a commit before that shows here, a later one
    // cannot reach them.
    const bool same = everyReader && dataVersion() == marked_;
    decided.set_value(same);
    for (std::thread& thread : threads) thread.join();
    if (!same) return false;
    // First by reader number, not by time; without a failure `status` is left as it was.
    for (Reader& reader : readers) {
        if (reader.status) {
            status = std::move(reader.status);
            break;
        }
    }
    return true;
}

}  // namespace sorvanek::index
