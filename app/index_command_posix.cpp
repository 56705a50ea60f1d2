#include "index_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "find_exit_status.h"
#include "find_messages.h"
#include "find_program_path.h"

namespace sorvanek::app {

namespace {

constexpr const char* kIndexProgram = "sorvanek-find-index";

std::filesystem::path indexProgram() {
    const std::filesystem::path program = programPath();
    if (!program.is_absolute()) return SORVANEK_INDEX_PROGRAM;
    std::filesystem::path beside = program.parent_path() / kIndexProgram;
    if (::access(beside.c_str(), X_OK) == 0) return beside;
    return program.parent_path().parent_path() / "libexec" / kIndexProgram;
}

}  // namespace

IndexCommand indexCommand(char** argv) {
    return [argv](const FindOptions&) {
        const std::filesystem::path program = indexProgram();
        ::execv(program.c_str(), argv);
        const int error = errno;
        say("cannot start " + program.string() + ": " + std::strerror(error));
        return kTrouble;
    };
}

}  // namespace sorvanek::app
