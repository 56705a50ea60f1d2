#pragma once

namespace sorvanek::app {

// `sorvanek-find --cells FILE...`; argv holds the FILEs. Returns the exit status.
int runCellsCommand(int argc, char** argv);

}  // namespace sorvanek::app
