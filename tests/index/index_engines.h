#pragma once

#include <string>
#include <vector>

#include "support/temp_directory_posix.h"
#include "support/watched_run_posix.h"

namespace sorvanek::testing {

using Lines = std::vector<std::string>;

// sorvanek-find with `arguments`.
WatchedOutcome runFind(const Lines& arguments);

// An index of each engine: an SQLite file in a temporary directory, or a
// database of a PostgreSQL server of the tests' own (see
// postgresql_server.h). `location` is what --index and --from take.
class TestIndex {
public:
    explicit TestIndex(const std::string& engine);
    const std::string& location() const { return location_; }
    bool available() const { return !location_.empty(); }
    const std::string& engine() const { return engine_; }

private:
    std::string engine_;
    TempDirectory directory_;
    std::string location_;
};

// The engines every test runs against.
std::vector<std::string> indexEngines();

// The tree of the answers' tests below `root`: every reader fixture in
// fixtures/, and a made tree with subdirectories, a link to a workbook, a
// hidden workbook, a directory named like a workbook, a name in Chinese, a
// text workbook of kana and full-width letters, one whose sheet is named as
// its one cell, and one of many rows.
void makeAnswerTree(const TempDirectory& directory);

}  // namespace sorvanek::testing
