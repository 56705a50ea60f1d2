/*
 * Starts a program with posix_spawn, waits for its end and returns its exit status with all it
 * wrote. Each output stream goes to a temporary file rather than a pipe, so the child cannot block
 * on a full pipe and nothing has to be read until it has ended.
 */
#include "run_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

extern char** environ;

namespace sorvanek::testing {
namespace {

// A file that holds one stream of the child and goes away with the run.
class CaptureFile {
public:
    CaptureFile() {
        // mkstemp() writes the final name over the six X in place, so path_ afterwards names the
        // file that contents() and the destructor use.
        path_ = (std::filesystem::temp_directory_path() / "sorvanek-run-XXXXXX").string();
        fd_ = ::mkstemp(path_.data());
        if (fd_ < 0) throw std::runtime_error("cannot create " + path_);
    }
    ~CaptureFile() {
        ::close(fd_);
        ::unlink(path_.c_str());
    }
    // A copy would close the same descriptor and unlink the same file a second time.
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    int fd() const { return fd_; }
    std::string contents() const {
        // Opening by path gives a read position of its own; the one behind fd_ is shared with the
        // child and stands at the end of its output.
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace

ProgramRun runProgram(const std::string& program, const std::vector<std::string>& args) {
    CaptureFile out;
    CaptureFile err;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // A child that reads its stdin meets the end of input at once and does not wait for the
    // test's.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out.fd(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err.fd(), STDERR_FILENO);

    std::vector<std::string> argvStorage;
    argvStorage.push_back(program);
    argvStorage.insert(argvStorage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers reach into argvStorage, so they are taken only after its last insertion;
    // growing it would leave them dangling.
    for (std::string& arg : argvStorage) argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawn() returns the error number itself, and `program` is a path, not looked up in
    // PATH.
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + program);

    int status = 0;
    pid_t waited = 0;
    // A signal may interrupt the wait; going on without a retry would leave the child unreaped and
    // `status` unset.
    do {
        waited = ::waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    if (waited < 0) throw std::runtime_error("lost " + program);
    ProgramRun run;
    run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = out.contents();
    run.err = err.contents();
    return run;
}

}  // namespace sorvanek::testing
