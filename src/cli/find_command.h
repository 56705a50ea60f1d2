#pragma once

#include <span>
#include <string_view>

namespace sorvanek::app {

// The whole of sorvanek-find: `arguments` are those after the program name,
// as UTF-8 on Windows. Returns the exit status.
int runFindCommand(std::span<const std::string_view> arguments);

}  // namespace sorvanek::app
