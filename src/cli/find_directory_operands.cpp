/*
 * Runs directoryProblem over the operands in turn, keeping repeated ones; `unreadable` is raised
 * here but never cleared, so the caller has to start it at false and to handle an empty result.
 */
#include "find_directory_operands.h"

#include <optional>

#include "find_directory_check.h"
#include "find_messages.h"

namespace sorvanek::app {

std::vector<std::string> directoryOperands(const std::vector<std::string>& operands, bool quiet, bool& unreadable) {
    std::vector<std::string> directories;
    for (const std::string& directory : operands) {
        if (const std::optional<std::string> problem = directoryProblem(directory)) {
            unreadable = true;
            if (!quiet) sayProblem(directory, *problem);
        } else {
            directories.push_back(directory);
        }
    }
    return directories;
}

}  // namespace sorvanek::app
