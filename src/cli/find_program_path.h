#pragma once

#include <string>

namespace sorvanek::app {

// The full path of the running sorvanek-find, for configurations that must
// start it again later; "sorvanek-find" (found on PATH) when the platform
// cannot say.
std::string programPath();

}  // namespace sorvanek::app
