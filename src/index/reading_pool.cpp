/*
 * Workers claim jobs by a rising index, read them outside the lock and store each record in the
 * slot of that index, from which next() takes them in order. One mutex guards the counters, flags
 * and slots; `room_` wakes workers, `answered_` the taker.
 */
#include "index/reading_pool.h"

#include <utility>

#include "index/workbook_reading.h"

namespace sorvanek::index {

// An `ahead` of 0 becomes 1, or no job could ever start.
ReadingPool::ReadingPool(search::FileSystem& files, unsigned workers, std::size_t ahead, std::vector<ReadingJob> jobs)
    : files_(files), ahead_(ahead > 0 ? ahead : 1), jobs_(std::move(jobs)), done_(jobs_.size()), ready_(jobs_.size(), 0) {
    workers_.reserve(workers);
    for (unsigned i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

ReadingPool::~ReadingPool() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    room_.notify_all();
    for (std::thread& worker : workers_) worker.join();
}

void ReadingPool::work() {
    WorkbookReading reading(files_);
    std::unique_lock lock(mutex_);
    for (;;) {
        // With `ahead_` 2 and `taken_` 3, jobs 3 and 4 may start; job 5 waits for the next take.
        room_.wait(lock, [&] { return stopping_ || (started_ < jobs_.size() && started_ < taken_ + ahead_); });
        if (stopping_) return;
        const std::size_t at = started_++;
        lock.unlock();
        // Needs no lock: the index belongs to this worker alone.
        ReadingJob& job = jobs_[at];
        WorkbookRecord record = std::move(job.record);
        reading.read(job.source, record);
        lock.lock();
        done_[at] = std::move(record);
        ready_[at] = 1;
        answered_.notify_all();
    }
}

bool ReadingPool::next(WorkbookRecord& record) {
    std::unique_lock lock(mutex_);
    if (taken_ == jobs_.size()) return false;
    // Waits for this very slot, even if later ones are ready.
    answered_.wait(lock, [&] { return ready_[taken_] != 0; });
    record = std::move(done_[taken_]);
    done_[taken_] = WorkbookRecord{};
    ++taken_;
    lock.unlock();
    room_.notify_all();
    return true;
}

}  // namespace sorvanek::index
