#include "sorvanek/xls/workbook_file.h"

#include "sorvanek/xls/table_storage.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace sorvanek::xls {
namespace {

// Every thread waits at arriveAndWait() until all have come (std::barrier
// hangs under wine with the mingw runtime).
class Rendezvous {
public:
    explicit Rendezvous(unsigned threads) : threads_(threads) {}
    void arriveAndWait() {
        std::unique_lock lock(mutex_);
        const unsigned round = round_;
        if (++arrived_ == threads_) {
            arrived_ = 0;
            ++round_;
            allCame_.notify_all();
            return;
        }
        allCame_.wait(lock, [&] { return round_ != round; });
    }

private:
    const unsigned threads_;
    std::mutex mutex_;
    std::condition_variable allCame_;
    unsigned arrived_ = 0;
    unsigned round_ = 0;
};

// Buffers of every size hold what is written into them, each its own,
// whatever thread let go of the one it reuses.
TEST(FileBuffer, EachHoldsItsOwnBytesWhicheverThreadLetTheLastOneGo) {
    constexpr unsigned kThreads = 6;
    constexpr int kRounds = 40;
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    const std::size_t sizes[] = {1, 4096, 300 * 1024, kMiB - 1, kMiB, kMiB * 3 + 7};
    // Each round every thread takes a buffer, fills it, hands it to the next
    // thread (which checks and lets it go), so that every buffer is let go on
    // another thread than the one that took it.
    std::vector<FileBuffer> handed(kThreads);
    Rendezvous round(kThreads);
    std::vector<int> wrong(kThreads, 0);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                const std::size_t size = sizes[(t + static_cast<unsigned>(r)) % std::size(sizes)];
                FileBuffer buffer = takeFileBuffer(size);
                if (!buffer) {
                    ++wrong[t];
                } else {
                    const auto mark = static_cast<std::uint8_t>(t * 31 + static_cast<unsigned>(r));
                    buffer.get()[0] = mark;
                    buffer.get()[size / 2] = mark;
                    buffer.get()[size - 1] = mark;
                }
                handed[t] = std::move(buffer);
                round.arriveAndWait();
                const unsigned from = (t + kThreads - 1) % kThreads;
                const std::size_t theirSize = sizes[(from + static_cast<unsigned>(r)) % std::size(sizes)];
                const auto theirMark = static_cast<std::uint8_t>(from * 31 + static_cast<unsigned>(r));
                FileBuffer theirs = std::move(handed[from]);
                round.arriveAndWait();
                if (theirs &&
                    (theirs.get()[0] != theirMark || theirs.get()[theirSize / 2] != theirMark ||
                     theirs.get()[theirSize - 1] != theirMark)) {
                    ++wrong[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (unsigned t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

// Tables and files in flight on several threads at once, each table cut to
// what it holds, while one thread hands back the storage nothing holds: each
// keeps its own bytes, and each round's table and buffer are let go on
// another thread than the one that took them.
TEST(FileBuffer, TablesAndFilesKeepTheirBytesWhileIdleStorageIsHandedBack) {
    constexpr unsigned kThreads = 6;
    constexpr int kRounds = 40;
    constexpr std::size_t kKiB = 1024;
    const std::size_t sizes[] = {100, 64 * kKiB, 200 * kKiB + 3, 1024 * kKiB, 3 * 1024 * kKiB + 7};
    struct Held {
        FileBuffer file;
        TableStorage table;
        std::size_t kept = 0;  // of the table, after it was cut
    };
    std::vector<Held> handed(kThreads);
    Rendezvous round(kThreads);
    std::vector<int> wrong(kThreads, 0);
    auto mark = [](unsigned t, int r) { return static_cast<std::uint8_t>(t * 31 + static_cast<unsigned>(r)); };
    auto marked = [](const std::uint8_t* bytes, std::size_t size, std::uint8_t m) {
        return bytes[0] == m && bytes[size / 2] == m && bytes[size - 1] == m;
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                const std::size_t size = sizes[(t + static_cast<unsigned>(r)) % std::size(sizes)];
                Held held{takeFileBuffer(size), TableStorage(2 * size), size / 2 + 1};
                if (!held.file || held.table.data() == nullptr) {
                    ++wrong[t];
                } else {
                    held.file.get()[0] = held.file.get()[size / 2] = held.file.get()[size - 1] = mark(t, r);
                    std::uint8_t* const table = held.table.data();
                    table[0] = table[held.kept / 2] = table[held.kept - 1] = mark(t, r);
                    held.table.shrinkTo(held.kept);
                }
                handed[t] = std::move(held);
                round.arriveAndWait();
                // Every thread's table and buffer are held while storage goes back.
                if (t == 0) handBackIdleFileStorage();
                const unsigned from = (t + kThreads - 1) % kThreads;
                Held theirs = std::move(handed[from]);
                round.arriveAndWait();
                const std::size_t theirSize = sizes[(from + static_cast<unsigned>(r)) % std::size(sizes)];
                if (theirs.file && theirs.table.data() != nullptr &&
                    (!marked(theirs.file.get(), theirSize, mark(from, r)) ||
                     !marked(theirs.table.data(), theirs.kept, mark(from, r)))) {
                    ++wrong[t];
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (unsigned t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

}  // namespace
}  // namespace sorvanek::xls
