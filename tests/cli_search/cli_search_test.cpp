// `sorvanek-find KEYWORD DIR...` through the built program: what it prints
// where, in which order, and its exit statuses.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/fixtures.h"
#include "support/temp_directory_posix.h"

extern char** environ;

namespace {

using Lines = std::vector<std::string>;

struct Outcome {
    std::string out;
    std::string err;
    int status = -1;  // the exit status, or 128 + the signal that ended it
};

// A pseudo-terminal `columns` wide: {master, slave}, or {-1, -1}.
std::pair<int, int> openTerminal(unsigned short columns) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return {-1, -1};
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    winsize size{};
    size.ws_row = 24;
    size.ws_col = columns;
    if (slave < 0 || ioctl(master, TIOCSWINSZ, &size) != 0) return {-1, -1};
    return {master, slave};
}

// Runs the program with `arguments`, collecting stdout and stderr. When
// `interruptAfter` is given, SIGINT is sent once stdout holds that text.
// With `terminalColumns`, stderr is a terminal that wide.
Outcome runFind(const Lines& arguments, const std::string& interruptAfter = {}, unsigned short terminalColumns = 0) {
    Outcome outcome;
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0) return outcome;
    // A pipe of one page: the program runs no further ahead of what was read
    // than that, so what it prints after an interrupt is its own doing.
    fcntl(outPipe[1], F_SETPIPE_SZ, 4096);
    if (terminalColumns > 0) {
        std::tie(errPipe[0], errPipe[1]) = openTerminal(terminalColumns);
        if (errPipe[0] < 0) return outcome;
    } else if (pipe(errPipe) != 0) {
        return outcome;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    std::vector<char*> argv = {const_cast<char*>(SORVANEK_FIND)};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, SORVANEK_FIND, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);
    if (spawned != 0) return outcome;

    pollfd pipes[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* texts[2] = {&outcome.out, &outcome.err};
    bool interrupted = interruptAfter.empty();
    int open = 2;
    while (open > 0 && poll(pipes, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (pipes[i].fd < 0 || pipes[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t got = read(pipes[i].fd, buffer, sizeof buffer);
            if (got <= 0) {
                close(pipes[i].fd);
                pipes[i].fd = -1;
                --open;
                continue;
            }
            texts[i]->append(buffer, static_cast<std::size_t>(got));
        }
        if (!interrupted && outcome.out.find(interruptAfter) != std::string::npos) {
            kill(child, SIGINT);
            interrupted = true;
        }
    }
    int status = 0;
    waitpid(child, &status, 0);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return outcome;
}

using sorvanek::testing::fixtureBytes;

const std::string kUsage =
    "usage: sorvanek-find [-r|--recursive] [-n|--name FILTER] [--] KEYWORD DIR...\n"
    "       sorvanek-find --cells FILE...\n";

// A temporary tree; "@" in arguments and expected output stands for its root.
//   top.xls  other.xls  sub/inner.xls  sub/deeper/deep.xls
// All hold the keyword "number" in their first cell but other.xls.
class FindCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(root.empty());
        const std::string match = fixtureBytes("lo-biff8.xls");
        ASSERT_FALSE(match.empty());
        ASSERT_EQ(mkdir((root + "/sub").c_str(), 0700), 0);
        ASSERT_EQ(mkdir((root + "/sub/deeper").c_str(), 0700), 0);
        write("top.xls", match);
        write("other.xls", fixtureBytes("xlwt-basic.xls"));
        write("sub/inner.xls", match);
        write("sub/deeper/deep.xls", match);
    }

    void write(const std::string& relative, const std::string& bytes) const {
        std::ofstream(root + "/" + relative, std::ios::binary) << bytes;
    }

    std::string placed(std::string text) const {
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + root.size()))
            text.replace(at, 1, root);
        return text;
    }

    const sorvanek::testing::TempDirectory directory;
    const std::string root = directory.root();
};

struct CommandCase {
    const char* name;
    Lines arguments;
    std::string out;
    std::string err;
    int status;
};

class Command : public FindCommand, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(Command, PrintsAndExitsAsExpected) {
    const CommandCase& c = GetParam();
    Lines arguments;
    for (const std::string& argument : c.arguments) arguments.push_back(placed(argument));

    const Outcome outcome = runFind(arguments);

    EXPECT_EQ(outcome.out, placed(c.out));
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(outcome.status, c.status);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, Command,
    ::testing::Values(
        CommandCase{"RecursiveOwnFilesFirst", {"-r", "number", "@"}, "@/top.xls\n@/sub/inner.xls\n@/sub/deeper/deep.xls\n", "", 0},
        CommandCase{"FlatIsTheDirectoryAlone", {"number", "@"}, "@/top.xls\n", "", 0},
        CommandCase{"DirectoriesInTheOrderGiven", {"number", "@/sub/", "@"}, "@/sub/inner.xls\n@/top.xls\n", "", 0},
        CommandCase{"NestedDirectoryWalkedOnce", {"-r", "number", "@/sub/deeper", "@/sub"}, "@/sub/inner.xls\n@/sub/deeper/deep.xls\n", "", 0},
        CommandCase{"NothingFound", {"-r", "no such text", "@"}, "", "", 1},
        CommandCase{"NameFilterIgnoresCase", {"-r", "-n", "INNER", "number", "@"}, "@/sub/inner.xls\n", "", 0},
        CommandCase{"BundledShortOptions", {"-rnDeep", "number", "@"}, "@/sub/deeper/deep.xls\n", "", 0},
        CommandCase{"LongOptions", {"--recursive", "--name=top", "number", "@"}, "@/top.xls\n", "", 0},
        CommandCase{"EmptyKeywordWithAFilter", {"--name", "other", "", "@"}, "@/other.xls\n", "", 0},
        CommandCase{"KeywordAfterDoubleDash", {"--", "-r", "@"}, "", "", 1},
        CommandCase{"MissingDirectoryIsEmpty", {"-r", "number", "@/gone"}, "", "", 1},
        CommandCase{"NoCriteria", {"", "@"}, "", "请输入搜索条件？\n", 2},
        CommandCase{"SpacesAreNoCriteria", {"-n", " ", "  ", "@"}, "", "请输入搜索条件？\n", 2},
        CommandCase{"NoCriteriaNoScope", {""}, "", "请输入搜索条件？\n", 2},
        CommandCase{"NoScope", {"number"}, "", "请选择搜索范围？\n", 2},
        CommandCase{"NoArguments", {}, "", "sorvanek-find: no KEYWORD given\n" + kUsage, 2},
        CommandCase{"UnknownOption", {"-x", "number", "@"}, "", "sorvanek-find: unknown option -x\n" + kUsage, 2},
        CommandCase{"FilterMissing", {"-n"}, "", "sorvanek-find: -n needs a FILTER\n" + kUsage, 2},
        CommandCase{"EmptyDirectory", {"number", ""}, "", "sorvanek-find: an empty DIR names no directory\n" + kUsage, 2},
        CommandCase{"Help", {"--help"}, kUsage, "", 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(FindCommand, StatusLineIsRewrittenInPlaceOnATerminal) {
    const Outcome outcome = runFind({"-n", "top", "number", root}, {}, 40);

    // 39 columns: the beginning of the text, an ellipsis and its end.
    const std::string path = root + "/top.xls";
    ASSERT_GT(path.size(), 26u);
    const std::string erase = "\r\033[K";
    EXPECT_EQ(outcome.err, erase + "正在查阅文件…" + path.substr(path.size() - 26) + erase);
    EXPECT_EQ(outcome.out, path + "\n");
    EXPECT_EQ(outcome.status, 0);
}

TEST_F(FindCommand, CtrlCStopsTheRunAfterWhatWasFound) {
    // The walk lists race/'s own file before its subdirectory of large
    // workbooks, which keeps the run busy long after the first result.
    ASSERT_EQ(mkdir((root + "/race").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((root + "/race/slow").c_str(), 0700), 0);
    write("race/first.xls", fixtureBytes("lo-biff8.xls"));
    const std::string wide = fixtureBytes("xlwt-wide.xls");
    for (int i = 0; i < 200; ++i) write("race/slow/wide" + std::to_string(i) + ".xls", wide);

    const Outcome outcome = runFind({"-r", "number", root + "/race"}, "first.xls\n");

    EXPECT_EQ(outcome.out, root + "/race/first.xls\n");
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.status, 130);
}

// Every workbook matches at its first cell, so the walk never yields; the
// interrupt is seen at its next stop check all the same.
TEST_F(FindCommand, CtrlCIsSeenAtTheNextStopCheckWithoutAYield) {
    constexpr int kWorkbooks = 600;
    const std::string match = fixtureBytes("lo-biff8.xls");
    ASSERT_EQ(mkdir((root + "/many").c_str(), 0700), 0);
    for (int d = 0; d < kWorkbooks / 20; ++d) {
        const std::string subdirectory = "many/d" + std::to_string(d);
        ASSERT_EQ(mkdir((root + "/" + subdirectory).c_str(), 0700), 0);
        for (int i = 0; i < 20; ++i) write(subdirectory + "/w" + std::to_string(i) + ".xls", match);
    }

    const Outcome outcome = runFind({"-r", "number", root + "/many"}, ".xls\n");

    const auto printed = std::count(outcome.out.begin(), outcome.out.end(), '\n');
    EXPECT_GE(printed, 1);
    EXPECT_LT(printed, kWorkbooks / 2);
    EXPECT_EQ(outcome.status, 130);
}

}  // namespace
