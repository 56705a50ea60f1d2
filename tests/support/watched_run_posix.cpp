/*
 * Runs a program with its output tied to pipes or pseudo-terminals, and gathers both streams until
 * it ends. The ends are opened first, then file actions place them on the child's descriptors, and
 * one poll loop reads stdout and stderr together, so that the child cannot stall on one stream
 * while the other is awaited. The same loop sends the interrupt, since it sees the output grow.
 * The child is reaped only after both streams have closed. A failure before the child starts
 * leaves the outcome's status at -1.
 */
#include "support/watched_run_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <tuple>
#include <utility>

extern char** environ;

namespace sorvanek::testing {

namespace {

// A pseudo-terminal `columns` wide: {master, slave}, or {-1, -1}.
std::pair<int, int> openTerminal(unsigned short columns) {
    // O_NOCTTY, here and for the slave, keeps the terminal from becoming the controlling terminal
    // of the test process.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return {-1, -1};
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    winsize size{};
    size.ws_row = 24;
    size.ws_col = columns;
    if (slave < 0 || ioctl(master, TIOCSWINSZ, &size) != 0) return {-1, -1};
    return {master, slave};
}

// The pointers lead into the strings themselves, so `texts` must outlive them and stay unchanged
// until the spawn. The closing null ends the list, as argv and the environment require.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

WatchedOutcome runWatched(const std::string& program, const std::vector<std::string>& arguments,
                          const WatchOptions& options) {
    WatchedOutcome outcome;
    int outPipe[2];
    int errPipe[2];
    if (options.stdoutTo == WatchOptions::Stdout::Terminal) {
        std::tie(outPipe[0], outPipe[1]) = openTerminal(80);
        if (outPipe[0] < 0) return outcome;
    } else if (pipe(outPipe) != 0) {
        return outcome;
    } else {
        // A pipe of one page: the program runs no further ahead of what was
        // read than that, so what it prints after an interrupt is its own doing.
        fcntl(outPipe[1], F_SETPIPE_SZ, 4096);
    }
    if (options.terminalColumns > 0) {
        std::tie(errPipe[0], errPipe[1]) = openTerminal(options.terminalColumns);
        if (errPipe[0] < 0) return outcome;
    } else if (pipe(errPipe) != 0) {
        return outcome;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (options.stdoutTo == WatchOptions::Stdout::FullDevice) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/full", O_WRONLY, 0);
    } else {
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    }
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    if (!options.workingDirectory.empty()) {
        // Done in the child before the program is started, so a relative `program` is looked up
        // from this directory.
        posix_spawn_file_actions_addchdir_np(&actions, options.workingDirectory.c_str());
    }

    std::vector<std::string> argvTexts = {program};
    argvTexts.insert(argvTexts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = pointersTo(argvTexts);
    std::vector<std::string> environmentTexts = options.environment.value_or(std::vector<std::string>{});
    std::vector<char*> environment = pointersTo(environmentTexts);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(),
                                    options.environment ? environment.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must let go of its write ends, or the reads below would never see the end of the
    // output.
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) return outcome;

    pollfd pipes[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* texts[2] = {&outcome.out, &outcome.err};
    // With no text to wait for, the interrupt counts as sent already.
    bool interrupted = options.interruptAfter.empty();
    int open = 2;
    while (open > 0 && poll(pipes, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (pipes[i].fd < 0 || pipes[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = read(pipes[i].fd, buffer, sizeof buffer);
            if (got <= 0) {  // a terminal's master answers EIO once the program is gone
                close(pipes[i].fd);
                // poll passes over a negative descriptor, so the other stream can go on alone.
                pipes[i].fd = -1;
                --open;
                continue;
            }
            texts[i]->append(buffer, static_cast<std::size_t>(got));
        }
        // Looks through all the output so far, not just the last read, as the text may arrive
        // split over two reads.
        if (!interrupted && outcome.out.find(options.interruptAfter) != std::string::npos) {
            kill(child, SIGINT);
            interrupted = true;
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by SIGINT, signal 2, gives 130; one that catches it and exits gives its own
    // exit status.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

}  // namespace sorvanek::testing
