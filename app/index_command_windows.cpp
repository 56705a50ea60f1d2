/*
 * Returns runIndexCommand itself as the command, so argv goes unused.
 */
#include "index_command.h"

#include "find_index.h"

namespace sorvanek::app {

IndexCommand indexCommand(char**) { return runIndexCommand; }

}  // namespace sorvanek::app
