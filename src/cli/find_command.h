#pragma once

#include <functional>
#include <span>
#include <string_view>

namespace sorvanek::app {

struct FindOptions;

// What carries out the options that ask for the index (find_index.h): the
// program that keeps it runs runIndexCommand, sorvanek-find starts that
// program in its place.
using IndexCommand = std::function<int(const FindOptions&)>;

// The whole of sorvanek-find: `arguments` are those after the program name,
// as UTF-8 on Windows. Returns the exit status.
int runFindCommand(std::span<const std::string_view> arguments, const IndexCommand& index);

}  // namespace sorvanek::app
