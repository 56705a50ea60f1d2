#pragma once

#include <string>

#include "find_options.h"

namespace sorvanek::app {

// Whether the options ask for one of the index's forms: --index, --from or
// --index-faults.
inline bool asksForIndex(const FindOptions& options) {
    return !options.index.empty() || !options.from.empty() || !options.indexFaults.empty();
}

// The INDEX of that form.
inline const std::string& indexLocation(const FindOptions& options) {
    if (!options.index.empty()) return options.index;
    return !options.from.empty() ? options.from : options.indexFaults;
}

// That form (find_index_posix.cpp; the Windows build has no index and says
// so). Returns the exit status.
int runIndexCommand(const FindOptions& options);

}  // namespace sorvanek::app
