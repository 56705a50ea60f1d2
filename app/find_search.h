#pragma once

namespace sorvanek::app {

// `sorvanek-find [-r|--recursive] [-n|--name FILTER] [--] KEYWORD DIR...`;
// argv holds the arguments after the program name. Returns the exit status.
int runSearchCommand(int argc, char** argv);

}  // namespace sorvanek::app
