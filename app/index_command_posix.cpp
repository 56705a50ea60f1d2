/*
 * Replaces the running process with the index program that fits the options; control comes back
 * only when execv fails.
 */
#include "index_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "find_exit_status.h"
#include "find_index.h"
#include "find_messages.h"
#include "find_program_path.h"
#include "index/index_location.h"

namespace sorvanek::app {

namespace {

// One program per engine, so that a query of an SQLite index maps no libpq.
const char* indexProgramName(const FindOptions& options) {
    return index::namesPostgresql(indexLocation(options)) ? "sorvanek-find-index-postgresql" : "sorvanek-find-index";
}

std::filesystem::path indexProgram(const char* name) {
    const std::filesystem::path program = programPath();
    // Without an absolute path there is no directory to look beside.
    if (!program.is_absolute()) return std::filesystem::path(SORVANEK_LIBEXECDIR) / name;
    std::filesystem::path beside = program.parent_path() / name;
    if (::access(beside.c_str(), X_OK) == 0) return beside;
    // /usr/bin/sorvanek-find leads to /usr/libexec here; this path is not checked, so a missing
    // program surfaces as execv's failure.
    return program.parent_path().parent_path() / "libexec" / name;
}

}  // namespace

IndexCommand indexCommand(char** argv) {
    // Only the pointer is captured, so argv must outlive the returned command.
    return [argv](const FindOptions& options) {
        const std::filesystem::path program = indexProgram(indexProgramName(options));
        ::execv(program.c_str(), argv);
        // Saved first, because building the message may change errno.
        const int error = errno;
        say("cannot start " + program.string() + ": " + std::strerror(error));
        return kTrouble;
    };
}

}  // namespace sorvanek::app
