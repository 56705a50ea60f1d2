#pragma once

#include <string_view>

namespace sorvanek::app {

// A line on stderr, "sorvanek-find: PATH: REASON", for a path that could
// not be searched or read; the path escaped as for a terminal when stderr
// is one.
void sayProblem(std::string_view path, std::string_view reason);

// A line of the program's own on stderr: "sorvanek-find: TEXT".
void say(std::string_view text);

}  // namespace sorvanek::app
