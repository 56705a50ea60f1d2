#pragma once

#include "find_options.h"

namespace sorvanek::app {

// `--cells`: every cell of the workbooks in `options.operands` that holds a
// value. Returns the exit status.
int runCellsCommand(const FindOptions& options);

}  // namespace sorvanek::app
