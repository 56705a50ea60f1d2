#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "index/text_digest.h"

namespace sorvanek::index {

// What tells whether a file has changed since it was indexed: which file it
// is (device and inode), its size and its modification time.
struct FileStamp {
    std::uint64_t volume = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds since the epoch
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// How far a workbook could be read when it was indexed.
enum class Outcome : std::uint8_t {
    Whole = 0,       // every cell
    Unreadable = 1,  // the file could not be opened or read
    Workbook = 2,    // encrypted, damaged or no workbook: read in part or not at all
};

// One non-empty cell as the probe sees it: its worksheet, its place (0-based)
// and its text as the comparison takes it. UTF-8.
struct CellRecord {
    std::string sheet;
    std::uint32_t row = 0;
    std::uint32_t col = 0;
    std::string text;
};

// A text that cells of a workbook hold, once however many hold it: as the
// comparison takes it, folded, and its digest. Made where the workbook is
// read, so that the one thread that writes the index only looks it up.
struct ReadText {
    std::string text;
    std::string folded;
    TextDigest digest;
};

// A non-empty cell of a workbook as read: its sheet and its text as places
// in the workbook's `sheets` and `texts`.
struct ReadCell {
    std::uint32_t sheet = 0;
    std::uint32_t row = 0;
    std::uint32_t col = 0;
    std::uint32_t text = 0;
};

// A workbook as indexed: its path (as clients see it), the directory part
// of that path (ending in the separator), its stamp, its outcome with the
// reason the live search gives for it, and its cells in scan order with the
// sheet names and texts they hold.
// `partial`: read in part, so that the search names its fault only where it
// did not match (or every match was asked for).
struct WorkbookRecord {
    std::string path;
    std::string directory;
    FileStamp stamp;
    Outcome outcome = Outcome::Whole;
    std::string reason;
    bool partial = false;
    std::vector<std::string> sheets;
    std::vector<ReadText> texts;
    std::vector<ReadCell> cells;
};

// A workbook an update run reads: where it is read from, and what the
// index is to keep of it (its path as clients see it, directory, stamp).
struct ReadingJob {
    std::string source;
    WorkbookRecord record;
};

// A workbook the index holds, as an update run weighs it.
struct KnownWorkbook {
    std::int64_t id = 0;
    std::string path;
    FileStamp stamp;
    Outcome outcome = Outcome::Whole;
};

// A workbook as a query weighs it: where the walk met it, and its fault.
struct IndexedWorkbook {
    std::int64_t id = 0;
    std::int64_t root = 0;
    std::int64_t order = 0;  // its place in its root's walk
    std::string path;
    std::string directory;
    std::uint64_t volume = 0;
    std::uint64_t inode = 0;
    Outcome outcome = Outcome::Whole;
    std::string reason;
    bool partial = false;
};

// A directory the walk could not list, and why.
struct DirectoryFault {
    std::string path;
    std::string reason;
};

// A directory that was indexed with everything below it, as clients see it
// (ending in the separator).
struct IndexRoot {
    std::int64_t id = 0;
    std::string path;
};

}  // namespace sorvanek::index
