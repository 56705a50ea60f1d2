#pragma once

#include <string>
#include <vector>

namespace sorvanek::testing {

struct ProgramRun {
    int exitStatus = -1;  // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs `program` with `args` and waits for it; its stdout and stderr are
// captured in full.
ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args);

}  // namespace sorvanek::testing
