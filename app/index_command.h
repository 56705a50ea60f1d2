#pragma once

#include "find_command.h"

namespace sorvanek::app {

// How sorvanek-find carries out the index's forms: on Linux by starting, in
// its own place and with its own arguments (`argv`, as main was given
// them), the program that keeps an index of that engine
// (sorvanek-find-index for SQLite, sorvanek-find-index-postgresql for a
// connection URI; beside it in the build tree, in PREFIX/libexec for
// PREFIX/bin/sorvanek-find); on Windows, which keeps no index, by saying
// so.
IndexCommand indexCommand(char** argv);

}  // namespace sorvanek::app
