#pragma once

#include <string>
#include <vector>

namespace sorvanek::app {

// The DIR operands that name a directory, in their order. Each that does not
// is said at once, as grep does (unless `quiet`), and sets `unreadable`,
// which fails the run while the others are still taken.
std::vector<std::string> directoryOperands(const std::vector<std::string>& operands, bool quiet, bool& unreadable);

}  // namespace sorvanek::app
