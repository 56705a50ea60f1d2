#pragma once

#include <optional>
#include <string>
#include <vector>

namespace sorvanek::testing {

struct WatchedOutcome {
    std::string out;
    std::string err;
    int status = -1;  // the exit status, or 128 + the signal that ended it
};

struct WatchOptions {
    // SIGINT is sent once stdout holds this text; never when empty.
    std::string interruptAfter;
    // stderr is a terminal this many columns wide; a pipe when 0.
    unsigned short terminalColumns = 0;
    // The program's whole environment ("NAME=value" each); the test's own
    // when absent.
    std::optional<std::vector<std::string>> environment;
    // Where stdout goes: a pipe, a terminal 80 columns wide (its newlines
    // come back as CR LF), or the full device, which takes no byte.
    enum class Stdout { Pipe, Terminal, FullDevice };
    Stdout stdoutTo = Stdout::Pipe;
    // The directory it runs in; the test's own when empty.
    std::string workingDirectory;
};

// Runs `program` with `arguments`, stdin empty, and collects its stdout and
// stderr while it runs.
WatchedOutcome runWatched(const std::string& program, const std::vector<std::string>& arguments,
                          const WatchOptions& options = {});

}  // namespace sorvanek::testing
