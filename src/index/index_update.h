#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "index/index_error.h"
#include "index/index_store.h"
#include "search/file_system.h"
#include "search/search_window.h"

namespace sorvanek::index {

// What one update run is to index: the DIRs (each a directory, walked with
// everything below it), and the prefix that clients see the one DIR by
// (empty: its own path).
struct UpdateRequest {
    std::vector<std::string> directories;
    std::string clientPrefix;
    unsigned jobs = 1;
};

// What the run did, for its caller to tell.
struct UpdateReport {
    std::size_t walked = 0;   // workbooks found
    std::size_t read = 0;     // read anew (new, changed, or at fault before)
    std::size_t moved = 0;    // found under another name, not read again
    std::size_t removed = 0;  // gone from the disk
    bool unreadable = false;  // a directory or file could not be read
    bool stopped = false;     // asked to stop: what was read so far is kept
};

// Who hears of the run as it goes: what could not be read, and whether to
// stop (looked at between workbooks).
class UpdateListener {
public:
    virtual ~UpdateListener() = default;
    virtual void fault(const search::SearchFault& fault) = 0;
    virtual void refused(const std::string& directory, const std::string& reason) = 0;
    virtual bool stopRequested() = 0;
};

// Brings `store` up to date with the DIRs: walks them as the recursive
// search does (its walk, candidate rule and faults, each directory once,
// each name of a workbook), reads on `request.jobs` threads the workbooks that are
// new, changed (device, inode, size or time) or were at fault, moves those
// found under a new name, and forgets those gone. The index is written from
// this thread only, in transactions of a few workbooks each: a run that is
// stopped or killed leaves every workbook as it was before it or as it is
// now, and the next run goes on from there. A DIR inside an indexed one is
// refused (the index of the outer one covers it); indexed DIRs inside a
// DIR become part of it.
IndexStatus updateIndex(IndexStore& store, search::FileSystem& files, const UpdateRequest& request,
                        UpdateListener& listener, UpdateReport& report);

}  // namespace sorvanek::index
