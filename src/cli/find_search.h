#pragma once

#include "find_options.h"

namespace sorvanek::app {

// The search: `options.keyword` in the workbooks of the DIRs in
// `options.operands`. Returns the exit status.
int runSearchCommand(const FindOptions& options);

}  // namespace sorvanek::app
