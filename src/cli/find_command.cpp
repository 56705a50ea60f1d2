/*
 * Parses the arguments and hands the run to one of its branches, whose return value becomes the
 * exit status. A parse error ends it first, then help or version; a request for the index goes to
 * the caller's function, and the rest to the cell listing or the search.
 */
#include "find_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "find_cells.h"
#include "find_exit_status.h"
#include "find_index.h"
#include "find_messages.h"
#include "find_options.h"
#include "find_search.h"
#include "find_terminal.h"
#include "find_usage.h"

namespace sorvanek::app {

int runFindCommand(std::span<const std::string_view> arguments, const IndexCommand& index) {
    const ParsedArguments parsed = parseArguments(arguments);
    if (parsed.error) {
        say(*parsed.error);
        writeOut(stderr, usageText());
        return kTrouble;
    }
    // When both are asked for, help is printed and the version is not.
    if (parsed.options.help || parsed.options.version) {
        // Help that cannot be written (a full disk, a closed pipe) is a failure.
        errno = 0;
        const std::string text = parsed.options.help ? helpText() : std::string(versionText());
        if (!writeOut(stdout, text) || std::fflush(stdout) != 0 || std::ferror(stdout)) {
            // Copied before anything else is called, since building and writing the message may
            // change errno.
            const int error = errno;
            const char* what = parsed.options.help ? "cannot write the help: " : "cannot write the version: ";
            say(std::string(what) + (error != 0 ? std::strerror(error) : "write error"));
            return kTrouble;
        }
        return kFound;
    }
    if (asksForIndex(parsed.options)) return index(parsed.options);
    return parsed.options.cells ? runCellsCommand(parsed.options) : runSearchCommand(parsed.options);
}

}  // namespace sorvanek::app
