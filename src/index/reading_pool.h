#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "index/index_records.h"
#include "search/file_system.h"

namespace sorvanek::index {

// Reads the workbooks of an update run on worker threads and hands them to
// the one thread that writes the index, in the order they were asked for.
// Bounded: at most `ahead` workbooks are read and not yet taken.
class ReadingPool {
public:
    // `jobs` holds the workbooks to read, each with its path (where it is
    // read from), directory, stamp and index path filled in.
    ReadingPool(search::FileSystem& files, unsigned workers, std::size_t ahead, std::vector<ReadingJob> jobs);
    ReadingPool(const ReadingPool&) = delete;
    ReadingPool& operator=(const ReadingPool&) = delete;
    ~ReadingPool();  // waits for the reads under way; the rest are dropped

    // The next workbook in order, read; false once all have been taken.
    bool next(WorkbookRecord& record);

private:
    void work();

    search::FileSystem& files_;
    const std::size_t ahead_;
    std::vector<ReadingJob> jobs_;
    std::vector<WorkbookRecord> done_;
    std::vector<char> ready_;
    std::size_t started_ = 0;  // jobs handed to a worker
    std::size_t taken_ = 0;    // jobs handed on by next()
    bool stopping_ = false;
    std::mutex mutex_;
    std::condition_variable room_;
    std::condition_variable answered_;
    std::vector<std::thread> workers_;
};

}  // namespace sorvanek::index
