#pragma once

#include <functional>
#include <string>
#include <vector>

#include "search/file_system.h"

namespace sorvanek::search {

// Foresees which candidates the scan of one scope entry will examine, and in
// which order, from whole listings of its own (FileSystem::listEntries), so
// that their workbooks can be read and probed before the scan comes to them.
// It follows the scan's rules: the flat listing, or the walk with each
// directory's files before its subdirectories, each directory entered once.
// It is only a forecast; the scan decides (and passes over what an earlier
// scope entry searched already). A file that comes, goes
// or is renamed meanwhile, or a name filter edited, makes the two differ.
//
// `nameFilter` gives the name filter as it stands now, asked once for each
// directory; `take` gets the full paths of the next candidates, a
// directory's at a time (at most kForecastBatch), and answers whether to go
// on; `goOn`, asked before each directory is looked at, answers the same
// without waiting for a lock, so that a forecast no longer wanted ends
// within one directory's listing even where it finds no candidates.
constexpr std::size_t kForecastBatch = 256;

void forecastCandidates(FileSystem& files, const std::string& root, bool recursive,
                        const std::function<std::string()>& nameFilter,
                        const std::function<bool(std::vector<std::string>)>& take,
                        const std::function<bool()>& goOn);

}  // namespace sorvanek::search
