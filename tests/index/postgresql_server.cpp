/*
 * Runs a throwaway PostgreSQL server for the tests by calling the installed command-line programs.
 * The first call of shared() finds the programs, makes a data directory and starts the server;
 * later calls get the same object or the same failure text. initdb and pg_ctl go through
 * runAsServer, which drops root, while createdb and psql run as the test's own user and reach the
 * server by the socket in its directory. The destructor undoes whatever start() got done, so it
 * also cleans up after a start that failed halfway.
 */
#include "index/postgresql_server.h"

#include <fcntl.h>
#include <glob.h>
#include <spawn.h>
#include <sys/wait.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "support/watched_run_posix.h"

extern char** environ;

namespace sorvanek::testing {

namespace {

// The newest server's programs of Debian's layout.
std::string serverBin() {
    glob_t found{};
    std::string bin;
    if (::glob("/usr/lib/postgresql/*/bin/initdb", 0, nullptr, &found) == 0 && found.gl_pathc > 0) {
        // glob sorts its matches as text, so the last is taken: with 15 and 16 installed, that of
        // 16. Cutting off "initdb" leaves the directory that the other programs are run from.
        bin = std::filesystem::path(found.gl_pathv[found.gl_pathc - 1]).parent_path().string();
    }
    ::globfree(&found);
    return bin;
}

}  // namespace

PostgresqlServer* PostgresqlServer::shared(std::string& why) {
    static std::unique_ptr<PostgresqlServer> server;
    static std::string failure;
    static bool tried = false;
    if (!tried) {
        // Set before the attempt, so a failed start is not repeated by each test that asks; they
        // all get the kept reason.
        tried = true;
        server.reset(new PostgresqlServer);
        if (!server->start(failure)) server.reset();
    }
    why = failure;
    return server.get();
}

// Runs `program` to its end as "nobody" when root (the server's files then
// belong to it), its output appended to `log`: the server that pg_ctl
// leaves running keeps no pipe of the test's open. The exit status, or -1.
static int runAsServer(const std::string& program, const std::vector<std::string>& arguments, const std::string& log) {
    std::vector<std::string> all;
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr) return -1;
        // posix_spawn does not search PATH, so argv[0] has to be a full path.
        all = {"/usr/bin/setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
               "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups"};
    }
    all.push_back(program);
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // Taken only once `all` is complete: a later insertion could move the strings and leave these
    // pointers dangling.
    for (std::string& argument : all) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    // After the open of 1, so that errors land in the same log.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool PostgresqlServer::start(std::string& why) {
    bin_ = serverBin();
    if (bin_.empty()) {
        why = "no PostgreSQL server programs under /usr/lib/postgresql (scripts/setup installs them)";
        return false;
    }
    std::string pattern = "/tmp/sorvanek-pg-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
        why = "no temporary directory";
        return false;
    }
    // Set only once the directory exists, since the destructor removes whatever this names.
    directory_ = pattern;
    // mkdtemp makes the directory for its owner alone, so without this initdb, run as nobody,
    // could not write in it.
    if (::geteuid() == 0) {
        if (const passwd* nobody = ::getpwnam("nobody")) {
            if (::chown(directory_.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
                why = "cannot give the server's directory to nobody";
                return false;
            }
        }
    }
    // Beside the directory, not in it: after a failure the directory is removed, but the log that
    // `why` names remains.
    const std::string log = "/tmp/" + std::filesystem::path(directory_).filename().string() + ".log";
    if (runAsServer(bin_ + "/initdb",
                    {"-D", directory_ + "/data", "-A", "trust", "-U", "sorvanek", "-E", "UTF8", "--locale=C.UTF-8", "--no-sync"},
                    log) != 0) {
        why = "initdb failed (" + log + ")";
        return false;
    }
    // -w returns only when the server is ready or has failed, so createdb can connect at once. -F
    // turns fsync off, as the data need not outlive a crash.
    if (runAsServer(bin_ + "/pg_ctl",
                    {"-D", directory_ + "/data", "-l", directory_ + "/server.log", "-w", "-o",
                     "-k " + directory_ + " -c listen_addresses= -F", "start"},
                    log) != 0) {
        why = "the server did not start (" + log + ")";
        return false;
    }
    ::unlink(log.c_str());
    running_ = true;
    return true;
}

std::optional<std::string> PostgresqlServer::newDatabase() {
    // The number only grows, so a name is not used again even after its database is dropped:
    // index1, then index2.
    const std::string name = "index" + std::to_string(++databases_);
    const WatchedOutcome made = runWatched(bin_ + "/createdb", {"-h", directory_, "-U", "sorvanek", name});
    if (made.status != 0) return std::nullopt;
    return "postgresql://sorvanek@/" + name + "?host=" + directory_;
}

std::optional<std::string> PostgresqlServer::psql(const std::string& uri, const std::string& sql) {
    const WatchedOutcome run = runWatched(bin_ + "/psql", {"-X", "-At", "-v", "ON_ERROR_STOP=1", "-d", uri, "-c", sql});
    if (run.status != 0) return std::nullopt;
    return run.out;
}

PostgresqlServer::~PostgresqlServer() {
    // Stopped before its files are removed. The immediate mode neither waits for clients nor
    // writes a checkpoint, which data about to be deleted does not need.
    if (running_) runAsServer(bin_ + "/pg_ctl", {"-D", directory_ + "/data", "-m", "immediate", "-w", "stop"}, "/dev/null");
    if (!directory_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(directory_, ignored);
    }
}

}  // namespace sorvanek::testing
