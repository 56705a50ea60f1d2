// `sorvanek-find KEYWORD DIR...` through the built program: what it prints
// where, in which order, and its exit statuses.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "find_usage.h"
#include "support/fixtures.h"
#include "support/temp_directory_posix.h"
#include "support/watched_run_posix.h"

namespace {

using Lines = std::vector<std::string>;

using Outcome = sorvanek::testing::WatchedOutcome;

// Runs the program with `arguments`, collecting stdout and stderr. When
// `interruptAfter` is given, SIGINT is sent once stdout holds that text.
// With `terminalColumns`, stderr is a terminal that wide.
Outcome runFind(const Lines& arguments, const std::string& interruptAfter = {}, unsigned short terminalColumns = 0) {
    return sorvanek::testing::runWatched(SORVANEK_FIND, arguments, {interruptAfter, terminalColumns, std::nullopt});
}

using sorvanek::testing::fixtureBytes;

const std::string kUsage =
    "usage: sorvanek-find [-r|--recursive] [-n|--name FILTER] [-j|--jobs N] [--] KEYWORD DIR...\n"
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
        CommandCase{"OneJob", {"-j", "1", "-r", "number", "@"}, "@/top.xls\n@/sub/inner.xls\n@/sub/deeper/deep.xls\n", "", 0},
        CommandCase{"JobsBundledAndLong", {"-rj3", "--jobs=2", "number", "@"}, "@/top.xls\n@/sub/inner.xls\n@/sub/deeper/deep.xls\n", "", 0},
        CommandCase{"JobsNotACount", {"--jobs", "0", "number", "@"}, "", "sorvanek-find: --jobs takes a count from 1 to 1024\n" + kUsage, 2},
        CommandCase{"JobsMissing", {"-r", "-j"}, "", "sorvanek-find: -j needs a count N\n" + kUsage, 2},
        CommandCase{"NothingFound", {"-r", "no such text", "@"}, "", "", 1},
        CommandCase{"NameFilterIgnoresCase", {"-r", "-n", "INNER", "number", "@"}, "@/sub/inner.xls\n", "", 0},
        CommandCase{"BundledShortOptions", {"-rnDeep", "number", "@"}, "@/sub/deeper/deep.xls\n", "", 0},
        CommandCase{"LongOptions", {"--recursive", "--name=top", "number", "@"}, "@/top.xls\n", "", 0},
        CommandCase{"EmptyKeywordWithAFilter", {"--name", "other", "", "@"}, "@/other.xls\n", "", 0},
        CommandCase{"KeywordAfterDoubleDash", {"--", "-r", "@"}, "", "", 1},
        CommandCase{"MissingDirectoryIsEmpty", {"-r", "number", "@/gone"}, "", "", 1},
        CommandCase{"NoCriteria", {"", "@"}, "", "Please enter a keyword or a name filter.\n", 2},
        CommandCase{"SpacesAreNoCriteria", {"-n", " ", "  ", "@"}, "", "Please enter a keyword or a name filter.\n", 2},
        CommandCase{"NoCriteriaNoScope", {""}, "", "Please enter a keyword or a name filter.\n", 2},
        CommandCase{"NoScope", {"number"}, "", "Please choose a directory to search.\n", 2},
        CommandCase{"NoArguments", {}, "", "sorvanek-find: no KEYWORD given\n" + kUsage, 2},
        CommandCase{"UnknownOption", {"-x", "number", "@"}, "", "sorvanek-find: unknown option -x\n" + kUsage, 2},
        CommandCase{"FilterMissing", {"-n"}, "", "sorvanek-find: -n needs a FILTER\n" + kUsage, 2},
        CommandCase{"EmptyDirectory", {"number", ""}, "", "sorvanek-find: an empty DIR names no directory\n" + kUsage, 2},
        CommandCase{"Help", {"--help"}, std::string(sorvanek::app::kHelp), "", 0},
        CommandCase{"ShortHelpAmongOptions", {"-r", "-h", "number"}, std::string(sorvanek::app::kHelp), "", 0},
        CommandCase{"Version", {"--version"}, "sorvanek-find " SORVANEK_VERSION "\n", "", 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(FindCommand, StatusLineIsRewrittenInPlaceOnATerminal) {
    const Outcome outcome = runFind({"-n", "top", "number", root}, {}, 40);

    // 39 columns: the beginning of the text, an ellipsis and its end.
    const std::string path = root + "/top.xls";
    ASSERT_GT(path.size(), 26u);
    const std::string erase = "\r\033[K";
    EXPECT_EQ(outcome.err, erase + "Examining fi…" + path.substr(path.size() - 26) + erase);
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
