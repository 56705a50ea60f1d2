// `sorvanek-find KEYWORD DIR...` through the built program: what it prints
// where, in which order, and its exit statuses.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "find_usage.h"
#include "support/fixtures.h"
#include "support/temp_directory_posix.h"
#include "support/watched_run_posix.h"

#include "find_options.h"
#include "find_usage.h"

namespace {

using Lines = std::vector<std::string>;

using Outcome = sorvanek::testing::WatchedOutcome;

// Runs the program with `arguments`, collecting stdout and stderr. When
// `interruptAfter` is given, SIGINT is sent once stdout holds that text.
// With `terminalColumns`, stderr is a terminal that wide. A terminal on
// stdout gives its newlines as CR LF; the full device takes no byte.
using Stdout = sorvanek::testing::WatchOptions::Stdout;

Outcome runFind(const Lines& arguments, const std::string& interruptAfter = {}, unsigned short terminalColumns = 0,
                Stdout stdoutTo = Stdout::Pipe) {
    return sorvanek::testing::runWatched(SORVANEK_FIND, arguments,
                                         {interruptAfter, terminalColumns, std::nullopt, stdoutTo, {}});
}

using sorvanek::testing::fixtureBytes;

// Drops the newlines and keeps an unfinished last line: "a\nb" and "a\nb\n" both give two lines.
// An empty line in the middle is kept as an empty string.
Lines linesOf(const std::string& text) {
    Lines lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}



// Held as a std::string so that the table below can join it to a message with +.
const std::string kUsage(sorvanek::app::usageText());

// A temporary tree; "@" in arguments and expected output stands for its root.
//   top.xls  other.xls  sub/inner.xls  sub/deeper/deep.xls
// All hold the keyword "number" in their first cell but other.xls.
class FindCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // With an empty root the paths below would begin at "/", and the test would make its
        // directories in the file system's root.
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

    // The directory has to exist already, as the stream creates none. The stream is a temporary,
    // so the bytes are flushed and the file closed when this returns.
    void write(const std::string& relative, const std::string& bytes) const {
        std::ofstream(root + "/" + relative, std::ios::binary) << bytes;
    }

    std::string placed(std::string text) const {
        // The search resumes behind the inserted root, so an "@" inside the root itself is not
        // replaced again. With a root of 6 characters, "@/gone" is replaced at 0 and searched on
        // from 6.
        for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + root.size()))
            text.replace(at, 1, root);
        return text;
    }

    // Declared before `root`, which is initialised from it; members are initialised in the order
    // of their declaration.
    const sorvanek::testing::TempDirectory directory;
    const std::string root = directory.root();
};

// One command line and all it should produce. `name` becomes part of the test's name, so it has to
// be unique and made of letters and digits. `out` and `err` are compared whole, not searched.
struct CommandCase {
    const char* name;
    Lines arguments;
    std::string out;
    std::string err;
    int status;
};

// FindCommand already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Command : public FindCommand, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(Command, PrintsAndExitsAsExpected) {
    const CommandCase& c = GetParam();
    Lines arguments;
    // The root is known only once the fixture exists, long after the table was written, so "@" is
    // filled in here.
    for (const std::string& argument : c.arguments) arguments.push_back(placed(argument));

    const Outcome outcome = runFind(arguments);

    EXPECT_EQ(outcome.out, placed(c.out));
    EXPECT_EQ(outcome.err, placed(c.err));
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
        CommandCase{"MissingDirectoryIsAnError", {"-r", "number", "@/gone"}, "", "sorvanek-find: @/gone: No such file or directory\n", 2},
        CommandCase{"OthersSearchedBesideAMissingDirectory", {"number", "@/gone", "@"}, "@/top.xls\n", "sorvanek-find: @/gone: No such file or directory\n", 2},
        CommandCase{"DirectoryThatIsAFile", {"number", "@/top.xls", "@"}, "@/top.xls\n", "sorvanek-find: @/top.xls: Not a directory\n", 2},
        CommandCase{"NoMessagesButTheStatusStays", {"-s", "number", "@/gone", "@"}, "@/top.xls\n", "", 2},
        CommandCase{"OptionsAfterTheOperands", {"number", "@", "-r", "-n", "inner"}, "@/sub/inner.xls\n", "", 0},
        CommandCase{"OperandsAfterDoubleDash", {"number", "@", "--", "-r"}, "@/top.xls\n", "sorvanek-find: -r: No such file or directory\n", 2},
        CommandCase{"Where", {"--where", "-n", "top", "number", "@"}, "@/top.xls\tFormulas\tA1\tnumber\n", "", 0},
        CommandCase{"Json", {"--json", "-n", "top", "number", "@"}, "{\"path\":\"@/top.xls\"}\n", "", 0},
        CommandCase{"JsonWhere", {"--json", "--where", "-n", "top", "number", "@"}, "{\"path\":\"@/top.xls\",\"sheet\":\"Formulas\",\"cell\":\"A1\",\"text\":\"number\"}\n", "", 0},
        CommandCase{"Null", {"-0", "-r", "number", "@"}, std::string("@/top.xls\0@/sub/inner.xls\0@/sub/deeper/deep.xls\0", 48), "", 0},
        CommandCase{"NoCriteria", {"", "@"}, "", "sorvanek-find: Please enter a keyword or a name filter.\n" + kUsage, 2},
        CommandCase{"SpacesAreNoCriteria", {"-n", " ", "  ", "@"}, "", "sorvanek-find: Please enter a keyword or a name filter.\n" + kUsage, 2},
        CommandCase{"NoCriteriaNoScope", {""}, "", "sorvanek-find: Please enter a keyword or a name filter.\n" + kUsage, 2},
        CommandCase{"InvisibleCharactersAreNoCriteria", {"-n", "\u200B", "\u00AD", "@"}, "", "sorvanek-find: Please enter a keyword or a name filter.\n" + kUsage, 2},
        CommandCase{"NoScope", {"number"}, "", "sorvanek-find: Please choose a directory to search.\n" + kUsage, 2},
        CommandCase{"NoArguments", {}, "", "sorvanek-find: no KEYWORD given\n" + kUsage, 2},
        CommandCase{"UnknownOption", {"-x", "number", "@"}, "", "sorvanek-find: unknown option -x\n" + kUsage, 2},
        CommandCase{"FilterMissing", {"-n"}, "", "sorvanek-find: -n needs a FILTER\n" + kUsage, 2},
        CommandCase{"EmptyDirectory", {"number", ""}, "", "sorvanek-find: an empty DIR names no directory\n" + kUsage, 2},
        CommandCase{"Help", {"--help"}, std::string(sorvanek::app::kHelp), "", 0},
        CommandCase{"ShortHelpAmongOptions", {"-r", "-h", "number"}, std::string(sorvanek::app::kHelp), "", 0},
        CommandCase{"Version", {"--version"}, "sorvanek-find " SORVANEK_VERSION "\n", "", 0}),
    [](const auto& param) { return std::string(param.param.name); });

// The name filter leaves one workbook to examine, so the status line is drawn exactly once and
// stderr can be compared whole.
TEST_F(FindCommand, StatusLineIsRewrittenInPlaceOnATerminal) {
    const Outcome outcome = runFind({"-n", "top", "number", root}, {}, 40);

    // 39 columns: the beginning of the text, an ellipsis and its end.
    const std::string path = root + "/top.xls";
    // The full text is "Examining file: ", 16 characters, and the path, so beyond 26 it is sure to
    // be shortened. A shorter path would also make the subtraction below wrap around.
    ASSERT_GT(path.size(), 26u);
    // Carriage return, then the terminal sequence that erases to the end of the line.
    const std::string erase = "\r\033[K";
    // 12 characters, the ellipsis and the path's last 26 make 39 columns. The closing erase leaves
    // the line blank for whatever is written next.
    EXPECT_EQ(outcome.err, erase + "Examining fi…" + path.substr(path.size() - 26) + erase);
    EXPECT_EQ(outcome.out, path + "\n");
    EXPECT_EQ(outcome.status, 0);
}

TEST_F(FindCommand, WorkbooksThatCannotBeReadAreNamedButOnlyAnUnopenableFileFailsTheRun) {
    ASSERT_EQ(mkdir((root + "/bad").c_str(), 0700), 0);
    write("bad/broken.xls", fixtureBytes("truncated.xls"));
    write("bad/locked.xls", fixtureBytes("encrypted-other-password.xls"));

    // Without -r the root adds only its own files, so bad/ is searched once, as the operand it is.
    const Outcome damaged = runFind({"number", root + "/bad", root});
    EXPECT_EQ(damaged.out, root + "/top.xls\n");
    Lines said = linesOf(damaged.err);
    std::sort(said.begin(), said.end());  // in the order the directory lists them
    ASSERT_EQ(said.size(), 2u) << damaged.err;
    EXPECT_TRUE(said[0].starts_with("sorvanek-find: " + root + "/bad/broken.xls: damaged: ")) << said[0];
    EXPECT_TRUE(said[1].starts_with("sorvanek-find: " + root + "/bad/locked.xls: cannot be examined: encrypted"))
        << said[1];
    // The match in top.xls decides the status. Without it the same two workbooks give 1, nothing
    // found, and not 2.
    EXPECT_EQ(damaged.status, 0);
    EXPECT_EQ(runFind({"number", root + "/bad"}).status, 1);
    EXPECT_EQ(runFind({"-s", "number", root + "/bad"}).err, "");

    // A workbook that cannot even be opened: a link to nothing.
    ASSERT_EQ(symlink((root + "/nowhere").c_str(), (root + "/bad/gone.xls").c_str()), 0);
    // Here -s silences the message, yet the file that cannot be opened still turns the status into
    // 2 in spite of a match.
    const Outcome unopenable = runFind({"-s", "number", root + "/bad", root});
    EXPECT_EQ(unopenable.out, root + "/top.xls\n");
    EXPECT_EQ(unopenable.err, "");
    EXPECT_EQ(unopenable.status, 2);
    EXPECT_NE(runFind({"number", root + "/bad"}).err.find(root + "/bad/gone.xls: cannot be opened: "),
              std::string::npos);
}

// A workbook whose name holds a tab and a newline, found by two cells.
class OddNames : public FindCommand {
protected:
    // The searches below name odd/ itself, because other.xls in the root holds the same bytes and
    // would add lines of its own.
    void SetUp() override {
        FindCommand::SetUp();
        ASSERT_EQ(mkdir((root + "/odd").c_str(), 0700), 0);
        write("odd/a\tb\nc.xls", fixtureBytes("xlwt-basic.xls"));
    }
};

TEST_F(OddNames, EveryMatchingCellIsALineOfEscapedFields) {
    // The keyword is in lower case and the cells hold "Hello", so letter case is ignored as well.
    // Unescaped, the tab in the name would pass for a field separator and the newline for the end
    // of a record.
    const Outcome every = runFind({"--every", "hello", root + "/odd"});
    const std::string path = root + "/odd/a\\tb\\nc.xls";
    EXPECT_EQ(every.out, path + "\tText\tA1\tHello\n" + path + "\tText\tA9\tHello\n");
    EXPECT_EQ(every.status, 0);
    // --where stops at a workbook's first matching cell, so A9 is not printed.
    EXPECT_EQ(runFind({"--where", "hello", root + "/odd"}).out, path + "\tText\tA1\tHello\n");
    // The cell's own line break and tab, escaped as the path's are.
    EXPECT_EQ(runFind({"--where", "line two", root + "/odd"}).out, path + "\tText\tA2\tline one\\nline two\n");
}

// JSON text cannot carry bytes that are not valid UTF-8 as they are. The test needs them back
// unchanged after a real parser has read the output, which also has to be pure ASCII, as the
// script decodes it strictly.
TEST_F(OddNames, JsonGivesBackEveryByteOfThePath) {
    const std::string legacy = "odd/\xb1\xa8\xb1\xed.xls";  // a name in a legacy code page
    write(legacy, fixtureBytes("xlwt-basic.xls"));
    const Outcome json = runFind({"--every", "--json", "hello", root + "/odd"});
    ASSERT_EQ(json.status, 0) << json.err;

    // Read back by Python's own JSON reader, the bytes of each path restored
    // as its file system functions restore them.
    const std::string script =
        "import json, os, sys\n"
        "for line in sys.stdin.buffer.read().decode('ascii', 'strict').splitlines():\n"
        "    r = json.loads(line)\n"
        "    sys.stdout.buffer.write(os.fsencode(r['path']) + b'|' + r['sheet'].encode() + b'|' + r['cell'].encode()"
        " + b'|' + r['text'].encode() + b'\\n')\n";
    const std::string input = root + "/json.txt";
    std::ofstream(input, std::ios::binary) << json.out;
    // After -c and its command, sh takes the next arguments as $0 and $1: the script and the input
    // file. Passed this way, the script needs no quoting for the shell, and exec makes Python's
    // exit status the one that is checked.
    const Outcome parsed = sorvanek::testing::runWatched("/bin/sh", {"-c", "exec python3 -c \"$0\" < \"$1\"", script, input});
    ASSERT_EQ(parsed.status, 0) << parsed.err;
    Lines lines = linesOf(parsed.out);
    std::sort(lines.begin(), lines.end());
    const std::string tabbed = root + "/odd/a\tb";  // the newline splits this one in two lines here
    // Two workbooks with two matches each give four records, but six lines, since both records of
    // the tabbed name break in two. Both sides are sorted because the directory may list the
    // workbooks in either order.
    Lines expected = {root + "/" + legacy + "|Text|A1|Hello", root + "/" + legacy + "|Text|A9|Hello", tabbed, tabbed,
                      "c.xls|Text|A1|Hello", "c.xls|Text|A9|Hello"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
}

// Written raw, the name would colour the terminal's text and send the cursor back to the start of
// the line. A pipe gets the bytes unchanged, so that another program can open the path.
TEST_F(FindCommand, ATerminalIsShownControlCharactersAsEscapes) {
    ASSERT_EQ(mkdir((root + "/esc").c_str(), 0700), 0);
    write("esc/\x1b[31mred\rx.xls", fixtureBytes("lo-biff8.xls"));
    const Outcome shown = runFind({"number", root + "/esc"}, {}, 0, Stdout::Terminal);
    EXPECT_EQ(shown.out, root + "/esc/\\033[31mred\\rx.xls\r\n");
    const Outcome piped = runFind({"number", root + "/esc"});
    EXPECT_EQ(piped.out, root + "/esc/\x1b[31mred\rx.xls\n");
}

TEST_F(FindCommand, OutputThatCannotBeWrittenExitsTwoFromEveryForm) {
    // Help, the plain list, cells with their place and --cells all have something to print here,
    // so a status of 0 would hide lost output.
    const std::vector<Lines> forms = {
        {"--help"}, {"number", root}, {"--where", "number", root}, {"--cells", root + "/top.xls"}};
    for (const Lines& form : forms) {
        const Outcome outcome = runFind(form, {}, 0, Stdout::FullDevice);
        EXPECT_EQ(outcome.status, 2) << form.front();
        EXPECT_NE(outcome.err.find("sorvanek-find: cannot write"), std::string::npos) << outcome.err;
    }
}

// A FIFO is never opened, whichever way it is met; it is said to be no
// workbook, which changes no exit status, or nothing with -s.
TEST_F(FindCommand, AFifoNamedLikeAWorkbookIsNoWorkbookFlatOrWalked) {
    ASSERT_EQ(mkdir((root + "/pipes").c_str(), 0700), 0);
    ASSERT_EQ(mkfifo((root + "/pipes/p.xls").c_str(), 0600), 0);
    write("pipes/found.xls", fixtureBytes("lo-biff8.xls"));
    const std::string said = "sorvanek-find: " + root + "/pipes/p.xls: not a workbook: not a regular file\n";
    for (const Lines& form : std::vector<Lines>{{"number", root + "/pipes"}, {"-r", "number", root + "/pipes"}}) {
        const Outcome outcome = runFind(form);
        EXPECT_EQ(outcome.out, root + "/pipes/found.xls\n") << form.front();
        EXPECT_EQ(outcome.err, said) << form.front();
        EXPECT_EQ(outcome.status, 0) << form.front();
        Lines quiet = form;
        quiet.insert(quiet.begin(), "-s");
        EXPECT_EQ(runFind(quiet).err, "") << form.front();
    }
    const Outcome nothing = runFind({"-r", "no such text", root + "/pipes"});
    EXPECT_EQ(nothing.err, said);
    EXPECT_EQ(nothing.status, 1);
}

TEST_F(FindCommand, CtrlCStopsTheRunAfterWhatWasFound) {
    // The walk lists race/'s own file before its subdirectory, whose matches
    // print far more than a pipe holds: the run cannot end before the test,
    // which reads nothing more until it has sent the interrupt, lets its
    // output flow again. So the interrupt always comes mid-run, however fast
    // the machine.
    ASSERT_EQ(mkdir((root + "/race").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((root + "/race/slow").c_str(), 0700), 0);
    write("race/first.xls", fixtureBytes("lo-biff8.xls"));
    // Each later path holds at least the 150 characters of longName, so together they exceed
    // 300,000 bytes, while a Linux pipe holds 65,536 by default. The names stay below the usual
    // limit of 255 bytes.
    constexpr int kLater = 2000;
    const std::string match = fixtureBytes("lo-biff8.xls");
    const std::string longName(150, 'w');
    for (int i = 0; i < kLater; ++i) write("race/slow/" + longName + std::to_string(i) + ".xls", match);

    const Outcome outcome = runFind({"-r", "number", root + "/race"}, "first.xls\n");

    EXPECT_TRUE(outcome.out.starts_with(root + "/race/first.xls\n")) << outcome.out.substr(0, 200);
    // An uninterrupted run prints kLater + 1 lines, the first file's among them; fewer show that
    // it was cut short.
    EXPECT_LT(std::count(outcome.out.begin(), outcome.out.end(), '\n'), kLater + 1);
    EXPECT_EQ(outcome.err, "");
    // 128 + 2, the shell's convention for a program ended by SIGINT.
    EXPECT_EQ(outcome.status, 130);
}

// The run cannot end by itself: stdout is a pipe that nobody reads, full,
// and the program waits to write the next result. Ctrl-C ends it all the
// same, with the interrupted status, rather than when someone reads again.
TEST_F(FindCommand, CtrlCEndsTheProgramWhateverTheRunIsWaitingFor) {
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
    // ThreadSanitizer holds a signal back until the thread it came to leaves
    // a system call it does not count as blocking; a write to a full pipe,
    // restarted after the signal, never leaves, so the handler never runs.
    GTEST_SKIP() << "ThreadSanitizer defers the signal while the program writes";
#endif
#endif
    ASSERT_EQ(mkdir((root + "/blocked").c_str(), 0700), 0);
    const std::string match = fixtureBytes("lo-biff8.xls");
    const std::string longName(200, 'w');
    constexpr int kMatches = 1000;  // far more than a pipe holds
    for (int i = 0; i < kMatches; ++i) write("blocked/" + longName + std::to_string(i) + ".xls", match);

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = SORVANEK_FIND;
    std::string keyword = "number";
    std::string walked = root + "/blocked";
    char* const argv[] = {program.data(), keyword.data(), walked.data(), nullptr};
    pid_t child = -1;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);

    // Once the pipe has stayed full for a while the program is waiting on
    // it (each result is written at once).
    const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int available = 0;
    int unchanged = 0;
    while (unchanged < 20 && std::chrono::steady_clock::now() < patience) {
        usleep(10'000);
        int now = 0;
        ioctl(out[0], FIONREAD, &now);
        unchanged = now == available && now > 0 ? unchanged + 1 : 0;
        available = now;
    }
    kill(child, SIGINT);
    // Far more than the program needs: a machine under load is no failure.
    const auto exitPatience = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    pid_t ended = 0;
    while (ended == 0 && std::chrono::steady_clock::now() < exitPatience) {
        ended = waitpid(child, &status, WNOHANG);
        if (ended == 0) usleep(10'000);
    }
    if (ended == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    close(out[0]);
    EXPECT_EQ(ended, child) << "still running after the interrupt";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
}

// A Stop lets a flat listing run to its end; Ctrl-C stops it at its next
// entry. The matches print far more than a pipe holds, as above.
TEST_F(FindCommand, CtrlCStopsAFlatListingAtItsNextEntry) {
    ASSERT_EQ(mkdir((root + "/flat").c_str(), 0700), 0);
    constexpr int kMatches = 2000;
    const std::string match = fixtureBytes("lo-biff8.xls");
    const std::string longName(150, 'w');
    for (int i = 0; i < kMatches; ++i) write("flat/" + longName + std::to_string(i) + ".xls", match);

    const Outcome outcome = runFind({"number", root + "/flat"}, ".xls\n");

    const auto printed = std::count(outcome.out.begin(), outcome.out.end(), '\n');
    EXPECT_GE(printed, 1);
    EXPECT_LT(printed, kMatches);
    EXPECT_EQ(outcome.status, 130);
}

// Installed as PREFIX/bin/sorvanek-find, the program hands the index's forms
// to the program of the index's engine in PREFIX/libexec with all its
// arguments, and says so, failing the run, when that program is missing.
TEST_F(FindCommand, TheIndexsFormsGoToTheIndexProgramOfTheInstallation) {
    ASSERT_EQ(mkdir((root + "/bin").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((root + "/libexec").c_str(), 0700), 0);
    std::ifstream built(SORVANEK_FIND, std::ios::binary);
    write("bin/sorvanek-find", std::string(std::istreambuf_iterator<char>(built), {}));
    ASSERT_EQ(chmod((root + "/bin/sorvanek-find").c_str(), 0700), 0);
    const std::string program = root + "/bin/sorvanek-find";
    const struct {
        Lines arguments;
        std::string started;
    } cases[] = {
        {{"--index-faults", root + "/index db"}, "sorvanek-find-index"},
        {{"--from", "postgresql://reader@/sorvanek?host=/run", "x", root}, "sorvanek-find-index-postgresql"},
        {{"--index", "postgres://fs1@db/sorvanek", "-s", root}, "sorvanek-find-index-postgresql"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[1]);
        const std::string index = root + "/libexec/" + c.started;
        const Outcome missing = sorvanek::testing::runWatched(program, c.arguments);
        EXPECT_EQ(missing.out, "");
        EXPECT_EQ(missing.err, "sorvanek-find: cannot start " + index + ": No such file or directory\n");
        EXPECT_EQ(missing.status, 2);

        // A stand-in that tells what it was given.
        write("libexec/" + c.started, "#!/bin/sh\nprintf '[%s]' \"$@\"\nexit 3\n");
        ASSERT_EQ(chmod(index.c_str(), 0700), 0);
        std::string given;
        for (const std::string& argument : c.arguments) given += "[" + argument + "]";
        const Outcome started = sorvanek::testing::runWatched(program, c.arguments);
        EXPECT_EQ(started.out, given);
        EXPECT_EQ(started.status, 3);
        ASSERT_EQ(unlink(index.c_str()), 0);
    }
}

// Every workbook matches at its first cell, so the walk never yields; the
// interrupt is seen at its next stop check all the same.
TEST_F(FindCommand, CtrlCIsSeenAtTheNextStopCheckWithoutAYield) {
    constexpr int kWorkbooks = 600;
    const std::string match = fixtureBytes("lo-biff8.xls");
    ASSERT_EQ(mkdir((root + "/many").c_str(), 0700), 0);
    // 600 / 20 = 30 subdirectories of 20 workbooks each, so the walk passes through many
    // directories while it keeps matching.
    for (int d = 0; d < kWorkbooks / 20; ++d) {
        const std::string subdirectory = "many/d" + std::to_string(d);
        ASSERT_EQ(mkdir((root + "/" + subdirectory).c_str(), 0700), 0);
        for (int i = 0; i < 20; ++i) write(subdirectory + "/w" + std::to_string(i) + ".xls", match);
    }

    // The interrupt is sent once the first whole path has arrived, whichever workbook that is.
    const Outcome outcome = runFind({"-r", "number", root + "/many"}, ".xls\n");

    const auto printed = std::count(outcome.out.begin(), outcome.out.end(), '\n');
    EXPECT_GE(printed, 1);
    // Some paths may still come between sending the interrupt and the check that sees it, so the
    // bound is generous: fewer than 300 of the 600.
    EXPECT_LT(printed, kWorkbooks / 2);
    EXPECT_EQ(outcome.status, 130);
}

}  // namespace
