/*
 * Builds each message whole, hands it to stderr in one call and flushes it, so that it is out even
 * if the process ends abruptly afterwards; a failed write is ignored, as there is no other place
 * to report it.
 */
#include "find_messages.h"

#include <cstdio>
#include <string>

#include "find_records.h"
#include "find_terminal.h"

namespace sorvanek::app {

void sayProblem(std::string_view path, std::string_view reason) {
    std::string line = "sorvanek-find: ";
    if (stderrIsTerminal()) {
        appendForTerminal(path, line);
    } else {
        line += path;
    }
    line += ": ";
    line += reason;
    line.push_back('\n');
    // What went to stdout before comes first where both reach one terminal.
    std::fflush(stdout);
    writeOut(stderr, line);
    std::fflush(stderr);
}

void say(std::string_view text) {
    std::string line = "sorvanek-find: ";
    line += text;
    line.push_back('\n');
    std::fflush(stdout);
    writeOut(stderr, line);
    std::fflush(stderr);
}

}  // namespace sorvanek::app
