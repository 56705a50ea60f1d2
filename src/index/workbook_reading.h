#pragma once

#include <memory>
#include <string>

#include "index/index_records.h"
#include "search/file_system.h"

namespace sorvanek::index {

// Reads the workbook at `path` for the index: every non-empty cell, in the
// probe's order and as the probe sees it (an empty keyword looked for in
// every cell), each text also folded; the outcome and reason as the live
// search would name them. `record` keeps its path, directory and stamp.
// Safe on several threads at once, each with a reader of its own.
class WorkbookReading {
public:
    explicit WorkbookReading(search::FileSystem& files);
    ~WorkbookReading();
    WorkbookReading(const WorkbookReading&) = delete;
    WorkbookReading& operator=(const WorkbookReading&) = delete;

    void read(const std::string& path, WorkbookRecord& record);

private:
    struct State;
    search::FileSystem& files_;
    std::unique_ptr<State> state_;
};

}  // namespace sorvanek::index
